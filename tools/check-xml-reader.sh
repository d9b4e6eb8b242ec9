#!/usr/bin/env bash
# Fails when a source of the game, the host or the fuzzers hands a text to
# TinyXML's parser (Parse, LoadFile) anywhere but in parseXml: only that reader refuses a text
# nested deep enough to run the parser's recursion out of stack. Tests and benchmarks may parse
# their own fixed texts directly.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
reader="src/core/text/XmlParse.cpp"
found="$(find src linux fuzz -name '*.cpp' -o -name '*.h' | sort |
  xargs grep -HnE '(\.|->)[[:space:]]*(Parse|LoadFile)[[:space:]]*\(' | grep -v "^$reader:" || true)"
if [ -n "$found" ]; then
  echo "$found"
  echo "XML texts are parsed through parseXml ($reader) only; the lines above call TinyXML's parser."
  exit 1
fi
