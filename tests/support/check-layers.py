#!/usr/bin/env python3
"""The folder check: includes between the program's folders point only downward in the order
below (a folder may include itself and any folder after it), so the folders form no cycle; each
folder's sources are listed in its own sources.cmake only, for one library; meshcore/ includes
no Qt header. Prints every include that breaks a rule and fails."""

import os
import re
import sys

# Top to bottom, with the library each folder belongs to.
ORDER = [
    ("gui", "strativa_gui"),
    ("cli", "strativa-cli"),
    ("remote", "strativa_gui"),
    ("scene", "strativa_scene"),
    ("printing", "strativa_gui"),
    ("projector", "strativa_gui"),
    ("tools/boardsim", "trellion_boardsim_lib"),
    ("printer", "strativa_engine"),
    ("settings", "strativa_engine"),
    ("slicer", "strativa_engine"),
    ("model", "strativa_engine"),
    ("app", "strativa_engine"),
    ("meshcore", "strativa_meshcore"),
]
SOURCE_LISTS = {
    "strativa_engine": "STRATIVA_ENGINE_SOURCES",
    "strativa_scene": "STRATIVA_SCENE_SOURCES",
    "strativa_gui": "STRATIVA_GUI_SOURCES",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)


def folder_of(path):
    for rank, (folder, _) in enumerate(ORDER):
        if path == folder or path.startswith(folder + "/"):
            return rank
    return None


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    os.chdir(root)
    faults = []
    for rank, (folder, library) in enumerate(ORDER):
        if not os.path.isdir(folder):
            continue
        for dirpath, _, names in os.walk(folder):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    other = folder_of(target)
                    if other is not None and other < rank:
                        faults.append(f"{path}: includes {target} ({ORDER[other][0]}/ is above {folder}/)")
                    if folder == "meshcore" and re.match(r"Q[A-Za-z]*$|Qt", target):
                        faults.append(f"{path}: includes the Qt header {target}")
        # Every file a folder's sources.cmake lists is in that folder and goes to its library.
        listing = os.path.join(folder, "sources.cmake")
        wanted = SOURCE_LISTS.get(library)
        if wanted and os.path.exists(listing):
            with open(listing, encoding="utf-8") as f:
                text = f.read()
            for block in re.findall(r"list\(APPEND\s+(\w+)([^)]*)\)", text):
                if block[0] != wanted:
                    faults.append(f"{listing}: appends to {block[0]}, not to {wanted}")
                for entry in block[1].split():
                    if not entry.startswith("#") and folder_of(entry) not in (None, rank):
                        faults.append(f"{listing}: lists {entry} of another folder")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
