#!/usr/bin/env python3
"""Lists the C++ function bodies longer than a limit (60 lines by default).

Usage: scripts/long-functions.py [--limit N] [PATH ...]   (default: src tools)

A function body is a brace block at namespace or class level that follows a
parameter list (with optional qualifiers, a trailing return type or a
constructor's initialiser list); lambdas and local classes count with the
function that holds them. Comments and literals are blanked first, so their
braces do not count. The length runs from the line of the function's name to
its closing brace. A heuristic, not a parser: macros that open braces can
fool it.
"""
import argparse
import os
import re
import sys

EXTENSIONS = ('.cpp', '.h', '.hpp', '.cc')


def strip(text):
    """Blanks comments and literals, keeping newlines so line numbers hold."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(' ')
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(c + re.sub(r'[^\n]', ' ', text[i + 1:j - 1]) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignof', 'noexcept'}


def functions(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        code = strip(f.read())
    # One entry per open brace: where its function starts, its name, and whether it opened a function body.
    stack = []
    for m in re.finditer(r'[{}]', code):
        pos = m.start()
        if m.group() == '}':
            if stack:
                start, name, is_function = stack.pop()
                if is_function:
                    yield name, code.count('\n', 0, start) + 1, code.count('\n', 0, pos) + 1
            continue
        inside_function = any(entry[2] for entry in stack)
        name = None
        if not inside_function:
            name = signature(code, pos)
        if name:
            stack.append((name_line_start(code, pos, name), name, True))
        else:
            stack.append((pos, None, False))


def signature(code, brace):
    """The function's name when the brace opens a function body, else None."""
    head = code[max(0, brace - 4000):brace].rstrip()
    close = parameter_list_end(head)
    if close is None:
        return None
    name, before = name_before(head, close)
    if name is None:
        return None
    # "Foo::Foo(int a) : m_a(a), m_b(b) {": the last ')' closed an initialiser.
    if re.search(r'(?<!:)[:,]$', before.rstrip()):
        init = initialiser_start(head)
        if init is None or not head[:init].rstrip().endswith(')'):
            return None
        name, _ = name_before(head, len(head[:init].rstrip()) - 1)
    return name


def parameter_list_end(head):
    """The ')' just before the brace, past qualifiers, or before an initialiser list."""
    m = re.search(r'\)((?:\s|const|noexcept|override|final|volatile|mutable|&|->\s*[\w:<>,\s*&]+)*)$', head)
    if m:
        return m.start()
    # "..., m_b{y} {": an initialiser in braces ends the head.
    init = initialiser_start(head) if head.endswith('}') else None
    if init is not None and head[:init].rstrip().endswith(')'):
        return len(head[:init].rstrip()) - 1
    return None


def name_before(head, close):
    """The name in front of the parentheses closing at close, and the text before it."""
    depth, i = 0, close
    while i >= 0:
        if head[i] == ')':
            depth += 1
        elif head[i] == '(':
            depth -= 1
            if depth == 0:
                break
        i -= 1
    if i < 0:
        return None, ''
    m = re.search(r'([~\w:]*\w|operator\s*[^\s(]+)\s*$', head[:i])
    if not m or m.group(1).split('::')[-1] in KEYWORDS or not re.match(r'[~A-Za-z_]', m.group(1)):
        return None, ''
    return m.group(1), head[:m.start()]


def initialiser_start(tail):
    """Position of the ':' opening a constructor's initialiser list, if any."""
    depth = 0
    i = len(tail) - 1
    while i >= 0:
        c = tail[i]
        if c in ')}]':
            depth += 1
        elif c in '({[':
            depth -= 1
            if depth < 0:
                return None
        elif c == ';' and depth == 0:
            return None
        elif c == ':' and depth == 0:
            if i > 0 and tail[i - 1] == ':':
                i -= 2
                continue
            return i
        i -= 1
    return None


def name_line_start(code, brace, name):
    idx = code.rfind(name, max(0, brace - 2000), brace)
    return brace if idx < 0 else idx


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--limit', type=int, default=60)
    parser.add_argument('paths', nargs='*', default=['src', 'tools'])
    args = parser.parse_args()
    found = []
    for root in args.paths:
        walk = [(root, [], [os.path.basename(root)])] if os.path.isfile(root) else os.walk(root)
        for folder, _, files in walk:
            for name in sorted(files):
                path = root if os.path.isfile(root) else os.path.join(folder, name)
                if path.endswith(EXTENSIONS):
                    for function, first, last in functions(path):
                        length = last - first + 1
                        if length > args.limit:
                            found.append((length, path, first, function))
    for length, path, first, function in sorted(found, key=lambda f: (f[1], f[2])):
        print(f'{length:4d}  {path}:{first}  {function}')
    print(f'{len(found)} functions over {args.limit} lines.')


if __name__ == '__main__':
    main()
