#!/usr/bin/env python3
"""The layering rule, read from the sources themselves.

Every include of every C and C++ file of the tree is resolved to the file it
names, as the compiler would find it (the including file's folder, then the
source root), and checked against cmake/Layers.txt, the one list of the
layers:

  - a unit includes its own layer folder and the layers below it, never one
    above, and two folders of one layer never include each other;
  - an include names its file literally (a macro cannot be checked) and, in
    quotes, names a file of the tree;
  - portable code (every folder not tagged windows or linux) includes only
    files of the tree and the C++ standard library: no Windows, COM or other
    system header; no folder of one platform's build includes the other's;
  - product code never includes a tool folder or a test file; tests never
    include a test file (shared fixtures live in tests/support), and the
    Linux test trees never reach Windows code;
  - every folder with C or C++ sources outside tests/ is a layer;
  - the README's layout table lists the layer folders in the same order.

Usage: check_layers.py SOURCE_DIR. Prints every fault with its file and the
rule it breaks, and ends with status 1 when there is any.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inc", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
LAYERS_FILE = "cmake/Layers.txt"

# The C++ standard library (C++20) and the C library headers it carries: what
# portable code may include besides the tree's own files.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list
locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
cassert ccomplex cctype cerrno cfenv cfloat cinttypes ciso646 climits clocale cmath csetjmp csignal
cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar cwctype
assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
setjmp.h signal.h stdalign.h stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h tgmath.h
time.h uchar.h wchar.h wctype.h
""".split())

DIRECTIVE = re.compile(r"^[ \t\f\v]*(?:#|%:)[ \t\f\v]*(include_next|include|import)\b[ \t\f\v]*(.*)$")


class Layer:
    def __init__(self, folder, rank, tags):
        self.folder = folder
        self.rank = rank
        self.tags = tags

    @property
    def platform(self):
        return "windows" if "windows" in self.tags else "linux" if "linux" in self.tags else None

    @property
    def portable(self):
        return self.platform is None


def read_layers(root):
    """The layers of cmake/Layers.txt: one line per layer, top first."""
    layers = []
    with open(os.path.join(root, LAYERS_FILE), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            rank = len({l.rank for l in layers})
            for entry in line.split():
                folder, _, tags = entry.partition(":")
                layers.append(Layer(folder.strip("/"), rank, set(filter(None, tags.split(",")))))
    return layers


def layer_of(path, layers):
    """The layer whose folder holds the path (the deepest one), or None."""
    best = None
    for layer in layers:
        if path.startswith(layer.folder + "/") and (best is None or len(layer.folder) > len(best.folder)):
            best = layer
    return best


def source_files(root):
    """The C and C++ files of the tree, relative to the root. Build trees
    (which hold Wine prefixes whose drive links reach the whole file system)
    and hidden folders are left out; links are not followed."""
    found = []
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        kept = []
        for d in sorted(dirs):
            full = os.path.join(top, d)
            if d.startswith(".") or os.path.islink(full):
                continue
            if (rel_top == "." and d == "build") or os.path.exists(os.path.join(full, "CMakeCache.txt")):
                continue
            kept.append(d)
        dirs[:] = kept
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.normpath(os.path.join(rel_top, name)).replace(os.sep, "/")
                found.append(rel)
    return found


def strip_comments(text):
    """The text with line splices joined, comments blanked and the bodies of
    raw string literals blanked (newlines kept, so that line numbers hold),
    and for each character of it the line of the original it came from."""
    chars, lines = [], []
    line = 1
    i = 0
    # Line splicing comes before comments, as in the compiler's phases.
    while i < len(text):
        if text[i] == "\\" and text.startswith("\n", i + 1):
            i += 2
            line += 1
            continue
        if text[i] == "\\" and text.startswith("\r\n", i + 1):
            i += 3
            line += 1
            continue
        chars.append(text[i])
        lines.append(line)
        if text[i] == "\n":
            line += 1
        i += 1
    s = "".join(chars)
    out = list(s)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    i = 0
    n = len(s)
    while i < n:
        c = s[i]
        if s.startswith("//", i):
            j = s.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif s.startswith("/*", i):
            j = s.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c in "\"'":
            # The identifier or number just before: a literal's prefix, a raw
            # string's R, or a number whose ' separates digits.
            k = i
            while k > 0 and (s[k - 1].isalnum() or s[k - 1] in "_."):
                k -= 1
            before = s[k:i]
            if c == "'" and before[:1].isdigit() or c == "'" and before[:1] == "." and before[1:2].isdigit():
                i += 1
                continue
            if c == '"' and before in ("R", "u8R", "uR", "UR", "LR"):
                open_paren = s.find("(", i + 1)
                if open_paren < 0:
                    i += 1
                    continue
                delim = s[i + 1:open_paren]
                end = s.find(")" + delim + '"', open_paren + 1)
                end = n if end < 0 else end
                blank(open_paren + 1, end)
                i = end + len(delim) + 2
                continue
            j = i + 1
            while j < n and s[j] != c and s[j] != "\n":
                j += 2 if s[j] == "\\" else 1
            i = j + 1
        else:
            i += 1
    return "".join(out), lines


def includes(root, path):
    """(line, directive, kind, name) of every include directive of the file:
    kind is '"' or '<', or '' when the directive names no header literally."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text, lines = strip_comments(f.read())
    result = []
    pos = 0
    for physical in text.split("\n"):
        m = DIRECTIVE.match(physical)
        if m:
            line = lines[pos + m.start(1)] if pos + m.start(1) < len(lines) else 0
            rest = m.group(2).strip()
            q = re.match(r'"([^"\n]*)"', rest) or None
            a = re.match(r"<([^>\n]*)>", rest) or None
            if q:
                result.append((line, m.group(1), '"', q.group(1)))
            elif a:
                result.append((line, m.group(1), "<", a.group(1)))
            else:
                result.append((line, m.group(1), "", rest))
        pos += len(physical) + 1
    return result


def resolve(root, path, kind, name):
    """The tree file an include names, relative to the root: a quoted name
    from the including file's folder, then from the source root (the one
    include path of ours); a name in angle brackets from the root. None for a
    name found in neither (a system header); '..' when it leaves the tree."""
    bases = [os.path.dirname(path), ""] if kind == '"' else [""]
    for base in bases:
        if os.path.normpath(os.path.join(base, name)).replace(os.sep, "/").startswith("../"):
            return ".."
        candidate = os.path.normpath(os.path.join(root, base, name))
        if os.path.isfile(candidate):
            # Through links to the file itself: a link in one folder to a
            # header of another is that other folder's header.
            rel = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root)).replace(os.sep, "/")
            return ".." if rel.startswith("../") or rel == ".." else rel
    return None


def generated(root, path, name):
    """Whether the CMakeLists.txt of a test file's folder declares the
    quoted name as the OUTPUT of a build step (a header the build writes)."""
    lists = os.path.join(root, os.path.dirname(path), "CMakeLists.txt")
    if not os.path.isfile(lists):
        return False
    with open(lists, encoding="utf-8") as f:
        text = f.read()
    base = re.escape(os.path.basename(name))
    return any(re.search(r"[/}]" + base + r"\b", m.group(1)) for m in re.finditer(r"\bOUTPUT\b([^)]*)", text))


def test_tree(path):
    m = re.match(r"^(tests/[^/]+)/", path)
    return m.group(1) if m else None


def check(root):
    faults = []
    layers = read_layers(root)
    folders = {l.folder for l in layers}
    files = source_files(root)
    checked = 0
    for path in files:
        own = layer_of(path, layers)
        tree = test_tree(path)
        if own is None and tree is None:
            top = path.rsplit("/", 1)[0] + "/" if "/" in path else "the source root"
            faults.append(f"{path}: {top} is in no layer (rule: every folder with sources is a layer of {LAYERS_FILE}, or a test tree under tests/)")
            continue
        for line, directive, kind, name in includes(root, path):
            checked += 1
            where = f"{path}:{line}"
            written = f'"{name}"' if kind == '"' else f"<{name}>" if kind == "<" else name
            if directive != "include":
                faults.append(f"{where}: #{directive} {written} (rule: headers come in through #include only)")
            if kind == "":
                faults.append(f"{where}: #include {written} names no header literally (rule: an include names its file, so that it can be checked)")
                continue
            target = resolve(root, path, kind, name)
            if target == "..":
                faults.append(f"{where}: #include {written} leaves the source tree (rule: an include names a file of the tree or a system header)")
                continue
            if target is None and kind == '"' and tree is not None and generated(root, path, name):
                continue
            if target is None and kind == '"':
                faults.append(f"{where}: #include {written} names no file of the tree (rule: a quoted include names a file of the tree, from the source root; system headers go in angle brackets)")
            if target is None:
                # A system header.
                if tree is not None:
                    continue
                if own.portable and name not in STANDARD_HEADERS:
                    faults.append(f"{where}: portable code ({own.folder}/) includes the system header <{name}> (rule: portable code includes only the tree's files and the C++ standard library; Windows, COM and other system headers belong in the platform folders)")
                continue
            to = layer_of(target, layers)
            to_tree = test_tree(target)
            if target.startswith("tests/unit/"):
                faults.append(f"{where}: includes the test file {target} (rule: a test file is never included; shared fixtures belong in tests/support)")
                continue
            if tree is not None:
                if tree != "tests/win32" and (to is not None and "windows" in to.tags or to_tree == "tests/win32"):
                    faults.append(f"{where}: a Linux test includes the Windows part {target} (rule: the Linux test trees never reach Windows code)")
                continue
            if to_tree is not None:
                faults.append(f"{where}: {own.folder}/ includes the test file {target} (rule: product and tool code never include tests)")
                continue
            if to is None:
                faults.append(f"{where}: includes {target}, which is in no layer (rule: every folder with sources is a layer of {LAYERS_FILE})")
                continue
            if to is own:
                continue
            if "tool" in to.tags and "tool" not in own.tags:
                faults.append(f"{where}: {own.folder}/ includes the tool file {target} (rule: tools are never part of the product)")
                continue
            if own.portable and not to.portable:
                faults.append(f"{where}: portable code ({own.folder}/) includes the platform file {target} (rule: portable code never includes a platform folder)")
                continue
            if not own.portable and not to.portable and own.platform != to.platform:
                faults.append(f"{where}: {own.folder}/ includes {target} of the other platform (rule: one platform's code never includes the other's)")
                continue
            if to.rank <= own.rank:
                faults.append(f"{where}: {own.folder}/ (layer {own.rank}) may not include {target} ({to.folder}/, layer {to.rank}) (rule: a unit includes its own folder and the layers below it, never one above or beside)")
    faults.extend(check_readme(root, layers))
    return faults, checked


def check_readme(root, layers):
    """The README's layout table: its folder column, top to bottom, must be
    the layer folders in the order of the layers file."""
    path = os.path.join(root, "README.md")
    if not os.path.isfile(path):
        return []
    listed = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
            if len(cells) >= 2:
                m = re.fullmatch(r"`([^`]+)/`", cells[1])
                if m:
                    listed.append(m.group(1))
    expected = [l.folder for l in layers]
    if listed != expected:
        return [f"README.md: the layout table lists {', '.join(listed) or 'no folder'}; the layers are {', '.join(expected)} (rule: the README's table follows {LAYERS_FILE}, top to bottom)"]
    return []


def main(argv):
    if len(argv) != 2:
        print("usage: check_layers.py SOURCE_DIR", file=sys.stderr)
        return 2
    faults, checked = check(os.path.abspath(argv[1]))
    if faults:
        print("Include arrows against the layers:")
        for f in faults:
            print("  " + f)
        return 1
    print(f"Layering: {checked} includes checked, none against the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
