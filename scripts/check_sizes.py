#!/usr/bin/env python3
"""Fails when a source file under engine/, kit/, game/ or app/ is over 600
lines, or a function body is over 80 (its lines from `{` to `}`). Prints each
as file:line name length. A table of data (a brace initialiser, `= {`) is not
a function, but a lambda in one is; a lambda inside a function is part of it.
scripts/size_exceptions.txt lists what is let through for now."""

import bisect
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ("engine", "kit", "game", "app")
MAX_FILE_LINES = 600
MAX_FUNCTION_LINES = 80
EXCEPTIONS = os.path.join(ROOT, "scripts", "size_exceptions.txt")
FILE_ENTRY = "(file)"

RAW_STRING = re.compile(r'(?:u8|[uUL])?R"([^()\\\s]{0,16})\(')
IDENT_CHAR = re.compile(r"[A-Za-z0-9_.]")


def blank(text):
    """The text with comments, string and character contents and preprocessor
    lines turned to spaces; newlines and offsets stay where they were."""
    out = list(text)
    n = len(text)
    i = 0
    line_start = True

    def wipe(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while j < n and (text[j] != "\n" or text[j - 1] == "\\"):
                j += 1
            wipe(i, j)
            i = j
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            wipe(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            wipe(i, j)
            i = j
        elif (c == "R" or c in "uUL") and RAW_STRING.match(text, i) and not (i and IDENT_CHAR.match(text[i - 1])):
            m = RAW_STRING.match(text, i)
            end = text.find(")" + m.group(1) + '"', m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            wipe(m.end() - 1, end - 1)
            i = end
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            wipe(i + 1, min(j, n))
            i = j + 1
        elif c == "'":
            # A quote inside a number is a digit separator (1'000).
            k = i
            while k > 0 and IDENT_CHAR.match(text[k - 1]):
                k -= 1
            if k < i and text[k].isdigit():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            wipe(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


def collapse(head):
    """The head with every bracketed group written as its empty pair."""
    out = []
    depth = 0
    for c in head:
        if c in "({[":
            if depth == 0:
                out.append(c)
            depth += 1
        elif c in ")}]":
            depth -= 1
            if depth == 0:
                out.append(c)
            depth = max(depth, 0)
        elif depth == 0:
            out.append(c)
    return re.sub(r"\s+", " ", "".join(out)).strip()


# A function's `{` follows its parameter list, perhaps with qualifiers and
# then a trailing return type, an initialiser list or a requires clause (the
# head collapsed: every bracketed group as its empty pair).
QUALIFIERS = r"(?:const|volatile|noexcept(?: ?\(\))?|override|final|mutable|constexpr|consteval|&&?|try|\[\])"
INIT_ITEM = r"[\w:<>, ]+?(?:\(\)|\{\})(?: ?\.\.\.)?"
INIT_LIST = r": ?" + INIT_ITEM + r"(?: ?, ?" + INIT_ITEM + r")*"
FUNCTION_TAIL = re.compile(r"\(\)(?: ?" + QUALIFIERS + r")*(?: ?(?:->[^=;]*|" + INIT_LIST + r"|requires .*))? ?$")
TEMPLATE_PREFIX = re.compile(r"^template ?<")
NOT_NAMES = {"decltype", "alignas", "noexcept", "sizeof", "requires", "__attribute__", "alignof"}


def strip_template(head):
    while TEMPLATE_PREFIX.match(head):
        depth = 0
        for k, c in enumerate(head):
            if c == "<":
                depth += 1
            elif c == ">":
                depth -= 1
                if depth == 0:
                    head = head[k + 1 :].strip()
                    break
        else:
            return head
    return head


def kind_of(head):
    """What a `{` opens at namespace or class scope, from the text before it."""
    flat = collapse(head)
    bare = strip_template(flat)
    if re.match(r"^(?:inline )?namespace\b", bare) or re.match(r'^extern ""$', bare):
        return "namespace"
    if re.match(r"^(?:class|struct|union)\b", bare) and "=" not in bare:
        return "class"
    if re.match(r"^enum\b", bare):
        return "data"
    if FUNCTION_TAIL.search(flat):
        return "function"
    return "data"


def spell_operator(symbol):
    return "operator" + (" " if symbol[0].isalpha() or symbol[0] == "_" else "") + symbol


def function_name(head):
    """The qualified name before the parameter list, `lambda` for a lambda."""
    flat = collapse(head)
    operators = []

    def hide(m):
        operators.append(m.group(1))
        return "operator__%d__" % (len(operators) - 1)

    flat = re.sub(r"\boperator ?(\(\)|[^\w\s(]+|[\w:]+(?= ?\(\)))", hide, flat)
    for m in re.finditer(r"\(\)", flat):
        before = flat[: m.start()].rstrip()
        if before.count("<") - before.replace("->", "").count(">") > 0:
            continue  # inside template arguments: std::function<void(int)>
        if before.endswith("]"):
            return "lambda"
        name = re.search(r"(~?\w+(?:<[^()]*?>)?(?:::~?\w+(?:<[^()]*?>)?)*)$", before)
        if not name or name.group(1) in NOT_NAMES:
            continue
        text = re.sub(r"operator__(\d+)__", lambda o: spell_operator(operators[int(o.group(1))]), name.group(1))
        if re.fullmatch(r"[A-Z][A-Z0-9_]*", text):
            # A macro that defines a function (TEST_F(Suite, Name)): its arguments name it.
            args = re.match(r"\(([^()]*)\)", head[head.find(text) + len(text) :].lstrip())
            if args:
                text += "(" + re.sub(r"\s+", " ", args.group(1)).strip() + ")"
        return text
    return "lambda"


def scan(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return scan_text(f.read())


def scan_text(text):
    """(line, name, length) for every function body, and the text's line count."""
    code = blank(text)
    newlines = [k for k, c in enumerate(code) if c == "\n"]

    def line_of(offset):
        return bisect.bisect_left(newlines, offset) + 1

    found = []
    # Scopes: (kind, offset of `{`, name, head start). Heads gather since the last `;` or scope change.
    stack = [("namespace", -1, "", 0)]
    head_start = 0
    for k, c in enumerate(code):
        if c not in "{};":
            continue
        kind = stack[-1][0]
        if c == ";":
            if kind in ("namespace", "class"):
                head_start = k + 1
            continue
        if c == "{":
            head = code[head_start:k]
            if kind in ("namespace", "class"):
                opened = kind_of(head)
            elif kind == "data":
                # A lambda in a table is code of its own.
                head = last_item(code[stack[-1][1] + 1 : k])
                opened = "function" if FUNCTION_TAIL.search(collapse(head)) else "data"
            else:
                opened = "inside"
            name = function_name(head) if opened == "function" else ""
            if opened == "function" and name == "lambda" and kind == "data":
                name = "lambda in " + table_name(stack, code)
            start = head_start + len(head) - len(head.lstrip()) if kind in ("namespace", "class") else k
            stack.append((opened, k, name, start))
            if opened in ("namespace", "class"):
                head_start = k + 1
            continue
        # c == "}"
        if len(stack) == 1:
            continue
        closed, opened_at, name, start = stack.pop()
        if closed == "function":
            length = line_of(k) - line_of(opened_at) + 1
            found.append((line_of(start), name, length))
        parent = stack[-1][0]
        if parent in ("namespace", "class") and closed != "data":
            head_start = k + 1
    if len(stack) != 1:
        # Not C++ this scan can read: say so rather than pass what it missed.
        found.append((line_of(stack[-1][1]), "(unbalanced braces)", MAX_FUNCTION_LINES + 1))
    lines = text.count("\n") + (0 if text.endswith("\n") or not text else 1)
    return found, lines


def table_name(stack, code):
    """The name of the outermost table the scan is in (what stands before its `=` or `{`)."""
    for outer, table in zip(stack, stack[1:]):
        if table[0] == "data" and outer[0] in ("namespace", "class"):
            names = re.findall(r"\w+", collapse(code[table[3] : table[1]]).split("=")[0])
            return names[-1] if names else "table"
    return "table"


def last_item(text):
    """What follows the last comma outside brackets."""
    depth = 0
    cut = 0
    for k, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth = max(depth - 1, 0)
        elif c == "," and depth == 0:
            cut = k + 1
    return text[cut:]


def sources():
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith((".cpp", ".hpp")):
                    yield os.path.relpath(os.path.join(base, f), ROOT)


def read_exceptions():
    allowed = set()
    if os.path.exists(EXCEPTIONS):
        with open(EXCEPTIONS, encoding="utf-8") as f:
            for raw in f:
                entry = raw.split("#", 1)[0].strip()
                if entry:
                    allowed.add(entry)
    return allowed


# What the scan must make of the constructs that trip a brace count: braces in
# strings, raw strings, characters and comments; tables; lambdas in a table
# and in a function; initialiser lists; template arguments with parentheses.
SAMPLE = r'''#define BLOCK(a) { a }
namespace tl {
const char* kText = R"x({ "a": [ )x";
char open = '{';
int big = 1'000'000;
struct alignas(64) Hot {
    int x{0};
    Vec3 p = {0, 0, 0};
    void f() const noexcept {
        auto l = [](int a) { return a; };  // }
    }
    auto g() -> std::vector<int> { return {}; }
    Hot(int a) : x(a), y_{2} {
    }
    explicit operator bool() const { return x; }
    bool operator==(const Hot&) const = default;
    enum class K { A, B };
};
const std::vector<Row> kRows = {
    {"}", 1},
    {"aim", [](Engine& e, const Json& a) {
        return '}';
    }},
};
std::function<void(int)> Foo<T>::make(int a) {
    /* } */ if (a) { return {}; }
}
}  // namespace tl
'''
SAMPLE_FOUND = [(9, "f", 3), (12, "g", 1), (13, "Hot", 2), (15, "operator bool", 1),
                (21, "lambda in kRows", 3), (25, "Foo<T>::make", 3)]


def main():
    if scan_text(SAMPLE) != (SAMPLE_FOUND, 28):
        print("check_sizes: the scan misreads its own sample: " + repr(scan_text(SAMPLE)), file=sys.stderr)
        return 2
    allowed = read_exceptions()
    used = set()
    over = []
    for path in sources():
        functions, lines = scan(os.path.join(ROOT, path))
        if lines > MAX_FILE_LINES:
            over.append((path, 1, FILE_ENTRY, lines))
        for line, name, length in functions:
            if length > MAX_FUNCTION_LINES:
                over.append((path, line, name, length))
    failed = False
    for path, line, name, length in over:
        key = path + ":" + name
        if key in allowed:
            used.add(key)
            continue
        print(f"{path}:{line} {name} {length}")
        failed = True
    sys.stdout.flush()
    for key in sorted(allowed - used):
        print(f"check_sizes: {key} is within bounds now; take it off {os.path.relpath(EXCEPTIONS, ROOT)}",
              file=sys.stderr)
    if failed:
        print(f"check_sizes: over {MAX_FILE_LINES} lines a file or {MAX_FUNCTION_LINES} a function (above)",
              file=sys.stderr)
        return 1
    print(f"check_sizes: every file within {MAX_FILE_LINES} lines, every function within {MAX_FUNCTION_LINES}"
          + (f" ({len(used)} let through by {os.path.relpath(EXCEPTIONS, ROOT)})" if used else ""))
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1:
        # Files named on the command line: every function with its length, for a look.
        for p in sys.argv[1:]:
            functions, lines = scan(p)
            print(f"{p}:1 {FILE_ENTRY} {lines}")
            for line, name, length in functions:
                print(f"{p}:{line} {name} {length}")
        sys.exit(0)
    sys.exit(main())
