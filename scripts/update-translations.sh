#!/usr/bin/env bash
# Brings the translation sources (resources/translations/language_*.ts) up to date with every
# tr() text of the program and its forms. New texts come in unfinished: translate them (Qt
# Linguist or by hand) before committing; the translations test refuses unfinished entries.
# Line numbers are not kept, so that edits elsewhere in a file leave the .ts files alone.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate -silent -locations none -no-obsolete -I . \
    app forms gui model printer printing projector settings slicer \
    -ts resources/translations/language_*.ts
