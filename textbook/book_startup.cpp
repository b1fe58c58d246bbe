/*
 * Chooses where a clip gets its library and holds the clip on frame 1 until one source succeeds or
 * all have failed. The frame 1 action tries the kept copy, then a download polled from the stage's
 * animation, then the local file, and the first one found goes through the same accepting step.
 * That step alone moves the clip to its screen frame. A failed download is remembered while the
 * local file is tried, so the final report can give both reasons.
 */
#include "textbook/book_startup.h"

#include <algorithm>

#include "stage/core/app_folder.h"
#include "stage/display/text_block.h"
#include "stage/movie/instantiate.h"
#include "stage/platform/digest.h"
#include "stage/platform/platform.h"
#include "stage/stage.h"

namespace unit::textbook {

namespace {

constexpr int kScreenFrame = 2;

}  // namespace

BookStartup::BookStartup(stage::Clip& self) : self_(self) {
  self.setFrameAction(1, [this] { begin(); });
  self.setFrameAction(kScreenFrame, [this] { self_.stop(); });
}

void BookStartup::begin() {
  self_.stop();
  digest_ = self_.setting("libraryDigest").value_or("");
  // The cast to unsigned char matters: tolower is undefined for negative char values, which a
  // non-ASCII setting could hold.
  std::transform(digest_.begin(), digest_.end(), digest_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!stage::isSha256Hex(digest_)) {
    giveUp("the setting libraryDigest is not 64 hexadecimal digits");
    return;
  }
  stage::Stage& stage = self_.stage();
  if (auto kept = stage.libraries().find(digest_)) {
    accept(*kept);
    return;
  }
  std::string address = self_.setting("libraryAddress").value_or("");
  if (address.empty() || !stage.fetcher()) {
    remoteFailure_ = address.empty() ? "no libraryAddress" : "no downloads on this platform";
    fromLocalCopy();
    return;
  }
  download_ = stage.libraries().fetch(digest_, address, *stage.fetcher());
  // The weak pointer expires with this object, and it is tested first, so a callback outliving the
  // object ends before watch() touches a member.
  stage.animate(
      [this, alive = std::weak_ptr<bool>(alive_)](double) { return !alive.expired() && watch(); });
}

bool BookStartup::watch() {
  if (self_.removed()) return false;
  if (!download_->ended()) {
    showProgress(download_->progress());
    return true;
  }
  remoteFailure_ = download_->failure;
  download_.reset();
  showProgress({});
  // Even a download that reports no failure must be found under its digest; otherwise the local
  // copy is tried, with no download reason to report.
  auto kept = remoteFailure_.empty() ? self_.stage().libraries().find(digest_) : std::nullopt;
  if (kept) {
    accept(*kept);
  } else {
    fromLocalCopy();
  }
  return false;
}

void BookStartup::showProgress(const stage::FetchProgress& progress) {
  bool known = progress.expected > 0;
  for (const char* name : {"progress", "progressTrack"}) {
    if (auto* node = stage::findDescendantAs<stage::Node>(self_, name)) node->setVisible(known);
  }
  auto* bar = stage::findDescendantAs<stage::Node>(self_, "progress");
  if (bar && known) {
    // With 300 of 1200 bytes received the bar's scale is 0.25; receiving more than expected stays
    // at 1.
    double part = static_cast<double>(progress.received) / static_cast<double>(progress.expected);
    bar->setScaleX(std::clamp(part, 0.0, 1.0));
  }
}

void BookStartup::fromLocalCopy() {
  const stage::Files* files = self_.stage().files();
  if (!files) {
    giveUp("no application folder");
    return;
  }
  stage::Result<stage::SharedBytes> copy = files->map(kLocalCopy, stage::FetchLimits{}.maxBytes);
  std::string why = copy ? stage::digestRefusal(*copy, digest_) : copy.error().describe();
  if (!why.empty()) {
    giveUp(why);
    return;
  }
  accept(std::move(*copy));
}

void BookStartup::accept(stage::SharedBytes bytes) {
  stage::Stage& stage = self_.stage();
  if (stage::FaceRegistry* faces = stage.faces()) {
    // Registration comes before keeping, so a pack the registry refuses is not kept from here, and
    // no other source is tried.
    if (stage::Status added = faces->addPack(digest_, bytes); !added) {
      giveUp(added.error().describe());
      return;
    }
  }
  stage.libraries().keep(digest_, std::move(bytes));
  self_.stopAt(kScreenFrame);
}

void BookStartup::giveUp(const std::string& why) {
  std::string line = "textbook library not available: " + why;
  if (!remoteFailure_.empty()) line += " (download: " + remoteFailure_ + ")";
  self_.stage().platform().debugLine(line);
  if (auto* animation = stage::findDescendantAs<stage::Clip>(self_, "loading")) {
    animation->stop();
    animation->setVisible(false);
  }
  if (auto* message = stage::findDescendantAs<stage::TextBlock>(self_, "unavailable"))
    message->setVisible(true);
}

}  // namespace unit::textbook
