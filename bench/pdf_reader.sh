#!/usr/bin/env bash
# The textbook against a PDF reader on the same pages: installs the reader (mupdf, for this
# benchmark only), writes the pages as a PDF with book-pdf, and runs the paired benchmark at the
# stage's size and at 4K. Needs the Release build in build/ (see README.md); extra arguments go to
# the benchmark (--benchmark_repetitions=N, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v mupdf >/dev/null 2>&1; then
  sudo_if_needed=""
  [ "$(id -u)" -ne 0 ] && sudo_if_needed="sudo"
  $sudo_if_needed apt-get install -y --no-install-recommends mupdf
fi
cmake --build build
pdf="$(mktemp --suffix=.pdf)"
trap 'rm -f "$pdf"' EXIT
build/bench/book-pdf build/dist "$pdf"
COURSEWARE_BOOK_PDF="$pdf" build/bench/benchmarks \
  --benchmark_filter='BM_BookAgainstPdfReaderUnderXvfb' "$@"
