// courseware-pack: packs the faces a movie's text blocks use, with their fallbacks, from the
// application folder's font map into one font pack, and writes the pack's SHA-256 into the movie's
// libraryDigest setting. A build step, run after the assets are laid out.
#include <pugixml.hpp>

#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stage/core/app_folder.h"
#include "stage/core/guarded.h"
#include "stage/platform/digest.h"
#include "stage/text/font_map.h"
#include "stage/text/font_pack.h"

namespace {

int usage() {
  std::cerr << "usage: courseware-pack --app-dir DIR --faces \"FACE,FACE,...\" --out PACK "
               "--stamp MOVIE\n";
  return 2;
}

int fail(const std::string& message) {
  std::cerr << "courseware-pack: " << message << "\n";
  return 1;
}

// Empty items are dropped and spaces are kept: "A,,B," gives A and B, while "A, B" asks for a face
// called " B" with its space.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// The faces asked for and every face they fall back to, with the files those draw with.
stage::Result<std::string> subsetMap(const stage::FontMap& map,
                                     const std::vector<std::string>& faces,
                                     std::set<std::string>& files) {
  // The set doubles as the record of faces already expanded. Two faces that fall back to each
  // other would otherwise keep refilling the queue and the loop would not end.
  std::set<std::string> wanted;
  std::vector<std::string> queue = faces;
  while (!queue.empty()) {
    std::string face = queue.back();
    queue.pop_back();
    auto it = map.faces.find(face);
    // A fallback or digits face that the map lacks fails here just as a face asked for by name
    // does, so the subset never points at a face it leaves out.
    if (it == map.faces.end())
      return stage::Error{"", 0, "face \"" + face + "\" is not in the font map"};
    if (!wanted.insert(face).second) continue;
    files.insert(it->second.regular);
    files.insert(it->second.bold);
    for (const std::string& fallback : it->second.fallback) queue.push_back(fallback);
    if (!it->second.digits.empty()) queue.push_back(it->second.digits);
  }
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("fontmap");
  // Both sets iterate in sorted order, so the same faces give the same XML, and hence the same
  // digest input, in whatever order they were listed.
  for (const std::string& file : files)
    root.append_child("file").append_attribute("name") = file.c_str();
  for (const std::string& name : wanted) {
    const stage::FontFaceEntry& entry = map.faces.at(name);
    pugi::xml_node face = root.append_child("face");
    face.append_attribute("name") = name.c_str();
    face.append_attribute("regular") = entry.regular.c_str();
    face.append_attribute("bold") = entry.bold.c_str();
    if (!entry.digits.empty()) face.append_attribute("digits") = entry.digits.c_str();
    for (const std::string& fallback : entry.fallback)
      face.append_child("fallback").append_attribute("face") = fallback.c_str();
  }
  std::ostringstream xml;
  doc.save(xml, "  ");
  return xml.str();
}

bool writeFile(const std::string& path, const std::string& bytes) {
  // Binary mode matters: on Windows a text stream would write "\n" as "\r\n", and the pack on disk
  // would no longer match the digest taken from memory.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the test brings out errors still hidden in the buffer, such as a full disk. A
  // file that could not be opened gives false here too.
  return static_cast<bool>(out.flush());
}

int run(int argc, char** argv) {
  std::string dir, faces, out, stamp;
  // Arguments are taken in pairs, so a last option without its value is not looked at in this
  // loop. The parity test below catches it: four full pairs and the program name make argc 9, and
  // an even argc means something is left over.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--app-dir") {
      dir = v;
    } else if (a == "--faces") {
      faces = v;
    } else if (a == "--out") {
      out = v;
    } else if (a == "--stamp") {
      stamp = v;
    } else {
      return usage();
    }
  }
  if (argc % 2 == 0 || dir.empty() || faces.empty() || out.empty() || stamp.empty()) return usage();

  stage::AppFolder folder(dir);
  auto mapText = folder.read("fonts/fontmap.xml");
  if (!mapText) return fail(mapText.error().describe());
  auto map = stage::parseFontMap(*mapText, "fonts/fontmap.xml");
  if (!map) return fail(map.error().describe());
  std::set<std::string> files;
  auto subset = subsetMap(*map, split(faces), files);
  if (!subset) return fail(subset.error().describe());

  stage::FontPack pack;
  pack.map = *subset;
  for (const std::string& file : files) {
    auto bytes = folder.read("fonts/" + file);
    if (!bytes) return fail(bytes.error().describe());
    pack.files.emplace_back(file, std::move(*bytes));
  }
  std::string packed = stage::writeFontPack(pack);
  auto digest = stage::sha256Hex(packed);
  if (!digest) return fail(digest.error().describe());

  auto movie = folder.read(stamp);
  if (!movie) return fail(movie.error().describe());
  // The two groups keep the text around the digits, and the value may be empty, so a movie not yet
  // stamped matches as well. The name must come before the value.
  static const std::regex setting(R"((<setting\s+name="libraryDigest"\s+value=")[0-9A-Fa-f]*("))");
  std::string text = *movie;
  auto found = std::distance(std::sregex_iterator(text.begin(), text.end(), setting),
                             std::sregex_iterator());
  // With no match the replacement would change nothing and still report success; with two it would
  // stamp both.
  if (found != 1)
    return fail(stamp + ": needs exactly one <setting name=\"libraryDigest\" value=\"...\"/>");
  // Two-digit group numbers are needed because the digest follows directly: after "$1", a digest
  // starting with 4 would be read as group 14.
  text = std::regex_replace(text, setting, "$01" + *digest + "$02");

  // Reading, hashing and the search for the setting are done by now, so a missing font or setting
  // leaves both files untouched. The pack goes first: if it cannot be written, the movie keeps its
  // old digest.
  if (!writeFile(folder.dir() + out, packed)) return fail("cannot write " + folder.dir() + out);
  if (!writeFile(folder.dir() + stamp, text)) return fail("cannot write " + folder.dir() + stamp);
  std::cout << out << " " << packed.size() << " bytes, SHA-256 " << *digest << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return stage::guardedMain("courseware-pack", [&] { return run(argc, argv); });
}
