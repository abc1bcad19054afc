#!/usr/bin/env python3
"""The layering check against small trees, each with one wrong arrow written
in one of the ways a simpler check let through."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "check_layers.py")

LAYERS = """\
# top first
com:windows tools/linux:tool,linux
tools:tool
platform/win32:windows platform/posix:linux
planning translations
install
ui
core
platform
base
"""

# A tree whose arrows are all right.
GOOD = {
    "cmake/Layers.txt": LAYERS,
    "base/plgText.h": "#pragma once\n#include <string>\n",
    "platform/plgFiles.h": '#include "base/plgText.h"\n',
    "core/plgMain.h": '#include "platform/plgFiles.h"\n#include "plgMainPart.h"\n',
    "core/plgMainPart.h": "#pragma once\n",
    "ui/plgUi.h": '#include "core/plgMain.h"\n',
    "install/plgAlter.h": '#include "ui/plgUi.h"\n',
    "planning/plgPlan.cpp": '#include "install/plgAlter.h"\n// #include "com/plgCom.h"\n/* #include <windows.h> */\n'
                            'const char* s = R"(\n#include "com/plgCom.h"\n)";\nint n = 1\'000;\n',
    "translations/plgPreklady.cpp": '#include "install/plgAlter.h"\n',
    "platform/win32/plgWin32.h": "#include <windows.h>\n#include <objbase.h>\n",
    "platform/posix/plgPosix.h": "#include <unistd.h>\n#include \"platform/plgFiles.h\"\n",
    "com/plgCom.h": '#include <unknwn.h>\n#include "platform/win32/plgWin32.h"\n#include "planning/plgPlan.cpp"\n',
    "tools/Model.h": '#include "install/plgAlter.h"\n',
    "tools/linux/main.cpp": '#include "tools/Model.h"\n#include "platform/posix/plgPosix.h"\n',
    "tests/support/Fake.h": '#include "tools/Model.h"\n#include <gtest/gtest.h>\n',
    "tests/unit/test_x.cpp": '#include "tests/support/Fake.h"\n#include <sys/wait.h>\n',
    "tests/win32/test_w.cpp": '#include "com/plgCom.h"\n#include "gen.h"\n',
    "tests/win32/CMakeLists.txt": "add_custom_command(OUTPUT ${out}/gen.h COMMAND x)\n",
}


class Link:
    def __init__(self, target):
        self.target = target


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            if isinstance(text, Link):
                os.symlink(text.target, full)
                continue
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        faults = [l.strip() for l in done.stdout.splitlines()[1:]] if done.returncode else []
        return done.returncode, faults, done.stdout


class LayeringCheck(unittest.TestCase):
    def test_a_tree_with_right_arrows_passes(self):
        code, faults, out = run(GOOD)
        self.assertEqual((code, faults), (0, []), out)
        self.assertRegex(out, r"^Layering: \d+ includes checked, none against the layers")

    def test_each_wrong_arrow_is_named_with_its_file_and_rule(self):
        cases = [
            # A relative path up and back into a higher layer.
            ("base/plgBad.h", '#include "../ui/plgUi.h"\n',
             "base/plgBad.h:1: base/ (layer 8) may not include ui/plgUi.h (ui/, layer 5) (rule: a unit includes "
             "its own folder and the layers below it, never one above or beside)"),
            # A folder the layers do not know, bridging base to install.
            ("bridge/plgMost.h", '#include "install/plgAlter.h"\n',
             "bridge/plgMost.h: bridge/ is in no layer (rule: every folder with sources is a layer of "
             "cmake/Layers.txt, or a test tree under tests/)"),
            ("base/plgMost.h", '#include "bridge/plgMost.h"\n',
             "bridge/plgMost.h: bridge/ is in no layer (rule: every folder with sources is a layer of "
             "cmake/Layers.txt, or a test tree under tests/)"),
            # A macro include.
            ("core/plgM.h", "#define PLG_H \"planning/plgPlan.cpp\"\n#include PLG_H\n",
             "core/plgM.h:2: #include PLG_H names no header literally (rule: an include names its file, so "
             "that it can be checked)"),
            # Windows headers in portable code, in angle brackets and in quotes.
            ("core/plgReg.h", "#include <winreg.h>\n",
             "core/plgReg.h:1: portable code (core/) includes the system header <winreg.h> (rule: portable code "
             "includes only the tree's files and the C++ standard library; Windows, COM and other system headers "
             "belong in the platform folders)"),
            ("ui/plgW.h", '#include "windows.h"\n',
             'ui/plgW.h:1: #include "windows.h" names no file of the tree (rule: a quoted include names a file '
             "of the tree, from the source root; system headers go in angle brackets)"),
            # The root as include path in angle brackets.
            ("core/plgA.h", "#include <ui/plgUi.h>\n",
             "core/plgA.h:1: core/ (layer 6) may not include ui/plgUi.h (ui/, layer 5) (rule: a unit includes "
             "its own folder and the layers below it, never one above or beside)"),
            # A comment between the hash and the directive, a spliced line.
            ("core/plgC.h", '#/**/include "install/plgAlter.h"\n',
             "core/plgC.h:1: core/ (layer 6) may not include install/plgAlter.h (install/, layer 4) (rule: a "
             "unit includes its own folder and the layers below it, never one above or beside)"),
            ("core/plgS.h", '// x\n#inc\\\nlude "ui/plgUi.h"\n',
             "core/plgS.h:2: core/ (layer 6) may not include ui/plgUi.h (ui/, layer 5) (rule: a unit includes "
             "its own folder and the layers below it, never one above or beside)"),
            ("core/plgD.h", '%:include "ui/plgUi.h"\n',
             "core/plgD.h:1: core/ (layer 6) may not include ui/plgUi.h (ui/, layer 5) (rule: a unit includes "
             "its own folder and the layers below it, never one above or beside)"),
            # Two folders of one layer.
            ("planning/plgP.h", '#include "translations/plgPreklady.cpp"\n',
             "planning/plgP.h:1: planning/ (layer 3) may not include translations/plgPreklady.cpp (translations/, "
             "layer 3) (rule: a unit includes its own folder and the layers below it, never one above or beside)"),
            ("base/plgU.h", '#include "nowhere.h"\n',
             'base/plgU.h:1: #include "nowhere.h" names no file of the tree (rule: a quoted include names a file '
             "of the tree, from the source root; system headers go in angle brackets)"),
            ("base/plgO.h", '#include "../../outside.h"\n',
             'base/plgO.h:1: #include "../../outside.h" leaves the source tree (rule: an include names a file of '
             "the tree or a system header)"),
            ("install/plgT.h", '#include "tools/Model.h"\n',
             "install/plgT.h:1: install/ includes the tool file tools/Model.h (rule: tools are never part of the "
             "product)"),
            ("tools/Bad.h", '#include "platform/posix/plgPosix.h"\n',
             "tools/Bad.h:1: portable code (tools/) includes the platform file platform/posix/plgPosix.h (rule: "
             "portable code never includes a platform folder)"),
            ("com/plgP.h", '#include "platform/posix/plgPosix.h"\n',
             "com/plgP.h:1: com/ includes platform/posix/plgPosix.h of the other platform (rule: one platform's "
             "code never includes the other's)"),
            ("tools/Gt.h", "#include <gtest/gtest.h>\n",
             "tools/Gt.h:1: portable code (tools/) includes the system header <gtest/gtest.h> (rule: portable code "
             "includes only the tree's files and the C++ standard library; Windows, COM and other system headers "
             "belong in the platform folders)"),
            ("tools/Ts.h", '#include "tests/support/Fake.h"\n',
             "tools/Ts.h:1: tools/ includes the test file tests/support/Fake.h (rule: product and tool code never "
             "include tests)"),
            ("tests/support/Inc.h", '#include "tests/unit/test_x.cpp"\n',
             "tests/support/Inc.h:1: includes the test file tests/unit/test_x.cpp (rule: a test file is never "
             "included; shared fixtures belong in tests/support)"),
            ("tests/unit/test_w.cpp", '#include "platform/win32/plgWin32.h"\n',
             "tests/unit/test_w.cpp:1: a Linux test includes the Windows part platform/win32/plgWin32.h (rule: the "
             "Linux test trees never reach Windows code)"),
            ("base/plgImp.h", '#import "base/plgText.h"\n',
             '#import "base/plgText.h" (rule: headers come in through #include only)'),
            # A link in base/ to a header of ui/.
            ("base/plgL.h", '#include "base/plgOdkaz.h"\n',
             "base/plgL.h:1: base/ (layer 8) may not include ui/plgUi.h (ui/, layer 5) (rule: a unit includes "
             "its own folder and the layers below it, never one above or beside)"),
            ("tests/x.cpp", "int x;\n",
             "tests/x.cpp: tests/ is in no layer (rule: every folder with sources is a layer of "
             "cmake/Layers.txt, or a test tree under tests/)"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                tree = dict(GOOD)
                tree[path] = text
                if path == "base/plgMost.h":
                    tree["bridge/plgMost.h"] = "#pragma once\n"
                if path == "base/plgL.h":
                    tree["base/plgOdkaz.h"] = Link("../ui/plgUi.h")
                code, faults, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertTrue(any(f.endswith(expected) for f in faults), out)

    def test_the_readme_table_follows_the_layers(self):
        table = "| what | folder | tests |\n|---|---|---|\n" + "".join(
            f"| x | `{f}/` | |\n" for f in ["com", "tools/linux", "tools", "platform/win32", "platform/posix",
                                           "planning", "translations", "install", "ui", "core", "platform", "base"])
        tree = dict(GOOD)
        tree["README.md"] = table
        self.assertEqual(run(tree)[0], 0)
        tree["README.md"] = table.replace("| x | `ui/` | |\n", "").replace("| x | `install/` | |\n",
                                                                           "| x | `install/` | |\n| x | `ui/` | |\n| x | `bridge/` | |\n")
        code, faults, out = run(tree)
        self.assertEqual(faults, [
            "README.md: the layout table lists com, tools/linux, tools, platform/win32, platform/posix, planning, "
            "translations, install, ui, bridge, core, platform, base; the layers are com, tools/linux, tools, "
            "platform/win32, platform/posix, planning, translations, install, ui, core, platform, base (rule: the "
            "README's table follows cmake/Layers.txt, top to bottom)"], out)


if __name__ == "__main__":
    unittest.main()
