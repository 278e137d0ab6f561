#!/usr/bin/env python3
"""Reads the DejaGnu directives of GCC's run tests and says, for each, whether
it runs on the GBA as bench/peers.sh builds it and with which options.

    dg.py SUITE STACK FILE...

SUITE is "execute" (gcc.c-torture/execute: every test runs, with -w) or
"torture" (gcc.dg/torture: only the tests that say dg-do run). STACK is the
stack in bytes that a test may count on. For each FILE one line, fields
separated by tabs:

    NAME  run   OPTION...       the test's own options, for both builds
    NAME  skip  REASON          why it is not built
    NAME  norun WHAT            not a run test (compile or link only)

The target is arm-none-eabi on an ARM7TDMI, compiled at -O3 in ARM state, with
the C library (newlib or picolibc) and no operating system: no files, signals,
processes or threads. A requirement that this file does not know is taken as
not met, so that what is not judged here is skipped with its name.
"""

import ast
import fnmatch
import operator
import re
import sys

TRIPLET = "arm-none-eabi"
FLAGS = ["-O3", "-mthumb-interwork"]

# Effective targets, as GCC's target-supports.exp would find them for this
# target; a keyword missing from both sets is not judged, and skips.
TRUE = {
    "int32plus", "int32", "size32plus", "ptr32plus", "ilp32", "double64",
    "double64plus", "longlong64", "stdint_types", "alloca", "label_values",
    "indirect_jumps", "untyped_assembly", "return_address", "unwrapped",
    "c99_runtime", "nonlocal_goto", "inf", "global_constructor", "arm32",
    "arm_eabi", "weak_undefined", "named_sections", "scheduling", "sqrt_insn",
    "ptr_eq_long", "size24plus", "int_eq_float", "ptr_eq_int", "nonpic",
    "string_merging", "wchar", "init_priority", "section_anchors",
    "natural_alignment_32", "float32", "float64", "float32x",
    "cxa_atexit", "lto", "ucn", "exceptions",
}
FALSE = {
    # No operating system.
    "fileio": "files", "mmap": "mmap", "signal": "signals",
    "pthread": "threads", "fork": "fork", "profiling": "profiling",
    "trampolines": "trampolines (code on the stack)",
    "freestanding": None,  # the C library is there: not freestanding
    # Not on this CPU or ABI.
    "int128": "__int128", "lp64": "LP64", "int16": "16-bit int",
    "large_double": "long double larger than double", "dfp": "decimal float",
    "fenv": "floating-point environment", "fenv_exceptions": "floating-point exceptions",
    "__float128": "__float128", "base_quadfloat_support": "quad float",
    "float16": "_Float16", "float16_runtime": "_Float16",
    "float32_runtime": "_FloatN runtime", "float64_runtime": "_FloatN runtime",
    "float32x_runtime": "_FloatN runtime", "float64x_runtime": "_FloatN runtime",
    "float128_runtime": "_Float128", "float128x_runtime": "_Float128x",
    "floatn_nx_runtime": "_FloatN runtime", "float64x": "_Float64x", "float128": "_Float128",
    "float128x": "_Float128x", "mempcpy": "mempcpy", "trapping": "trapping arithmetic",
    "ia32": None, "cet": "CET", "sync_int_long": "atomic builtins",
    "sync_char_short": "atomic builtins", "sync_long_long": "atomic builtins",
    "sync_int_long_stack": "atomic builtins", "cas_int": "atomic builtins", "ifunc": "ifunc",
    "fstack_protector": "the stack protector's runtime", "sse2_runtime": "SSE2",
    "arm_fp16_alternative_ok": "ARM's alternative half-float format",
    "short_eq_int": "16-bit int", "march_option": None,
    # The kit's builds: newlib's full printf, no position-independent code.
    "newlib_nano_io": None, "fpic": None, "pie": None,
    # GCC runs these only when asked for expensive tests, nor does this.
    "run_expensive_tests": "expensive tests (off in GCC's own runs too)",
}
ADD_OPTIONS = {"ieee": [], "c99_runtime": [], "bind_pic_locally": []}
FLOATN = {"float16", "float32", "float64", "float128", "float32x", "float64x", "float128x"}


def tclwords(text):
    """The words of a Tcl list: braced groups and quoted strings whole."""
    words, i = [], 0
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif c == "{":
            depth, j = 1, i + 1
            while j < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[j], 0)
                j += 1
            words.append(text[i + 1:j - 1])
            i = j
        elif c == '"':
            j = text.find('"', i + 1)
            j = len(text) if j < 0 else j
            words.append(text[i + 1:j])
            i = j + 1
        else:
            j = i
            while j < len(text) and not text[j].isspace():
                j += 1
            words.append(text[i:j])
            i = j
    return words


def directives(source):
    """Each { dg-... } of the source, as its words."""
    found = []
    for match in re.finditer(r"\{\s*(dg-[a-z-]+)", source):
        depth, j = 1, match.start() + 1
        while j < len(source) and depth:
            depth += {"{": 1, "}": -1}.get(source[j], 0)
            j += 1
        found.append(tclwords(source[match.start() + 1:j - 1]))
    return found


class Unknown(Exception):
    """A requirement or selector that this file does not judge."""


def keyword(word):
    """Whether an effective-target keyword or a target triplet holds."""
    if "-" in word or "*" in word:
        return fnmatch.fnmatch(TRIPLET, word)
    if word in TRUE:
        return True
    if word in FALSE:
        return False
    raise Unknown(word)


def selected(words):
    """A selector's value: keywords and triplets joined by !, && and ||; a
    plain list holds when any of its entries does."""
    words = list(words)

    def term():
        word = words.pop(0)
        if word == "!":
            return not term()
        if " " in word.strip() or word.startswith(("!", "{")):
            return selected(tclwords(word))
        return keyword(word.strip())

    if not words:
        return True
    value = term()
    while words:
        if words[0] == "&&":
            words.pop(0)
            value = term() and value
        elif words[0] == "||":
            words.pop(0)
            value = term() or value
        else:
            value = term() or value
    return value


def target(words):
    """A "target SELECTOR" or "xfail SELECTOR" word: whether it holds; an
    xfail still runs."""
    if not words:
        return True
    parts = tclwords(words[0]) if len(words) == 1 else words
    if parts and parts[0] == "target":
        return selected(tclwords(parts[1]) if len(parts) == 2 else parts[1:])
    return True


def arithmetic(text):
    """The value of a size such as "128 * 128 * 4 + 1024": numbers joined by
    + - * / and parentheses, nothing else."""
    def value(node):
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return node.value
        if isinstance(node, ast.BinOp) and type(node.op) in OPERATORS:
            return OPERATORS[type(node.op)](value(node.left), value(node.right))
        raise Unknown("stack size " + text)
    try:
        return value(ast.parse(text.strip(), mode="eval").body)
    except (SyntaxError, ZeroDivisionError):
        raise Unknown("stack size " + text)


OPERATORS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul,
             ast.FloorDiv: operator.floordiv, ast.Div: operator.floordiv}


def hasflag(pattern, flags):
    return any(fnmatch.fnmatch(flag, pattern) for flag in flags)


def judge(path, suite, stack):
    """("run", options) or ("skip", reason)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        source = f.read()
    found = directives(source)
    do = [words[1:] for words in found if words[0] == "dg-do"]
    if do and (not do[0] or do[0][0] != "run"):
        return "norun", "dg-do " + " ".join(do[0][:1])
    if not do and suite != "execute":
        return "norun", "no dg-do"
    options = ["-w"] if suite == "execute" else []
    for words in found:
        name, args = words[0], words[1:]
        if name == "dg-do":
            if not target(args[1:]):
                return "skip", "runs only on other targets"
        elif name in ("dg-options", "dg-additional-options"):
            if args and target(args[1:]):
                new = [word for part in tclwords(args[0]) for word in part.split()]
                options = (["-w"] if suite == "execute" else []) + new \
                    if name == "dg-options" else options + new
        elif name == "dg-add-options":
            if args and args[0] in FLOATN:
                return "skip", "needs _FloatN types"
            if not args or args[0] not in ADD_OPTIONS and args[0] != "stack_size":
                return "skip", "dg-add-options " + " ".join(args[:1]) + " (not judged here)"
            if args[0] == "stack_size":
                options.append("-DSTACK_SIZE=%d" % stack)
        elif name == "dg-require-effective-target":
            if args and target(args[1:]) and not keyword(args[0]):
                reason = FALSE.get(args[0]) or args[0]
                return "skip", "needs " + reason
        elif name == "dg-require-stack-size":
            need = arithmetic(args[0])
            if need > stack:
                return "skip", "needs %d bytes of stack" % need
        elif name == "dg-skip-if":
            if len(args) >= 2 and selected(tclwords(args[1])):
                include = tclwords(args[2]) if len(args) > 2 else ["*"]
                exclude = tclwords(args[3]) if len(args) > 3 else []
                flags = FLAGS + options
                if all(hasflag(p, flags) for p in include if p) and \
                        not any(hasflag(p, flags) for p in exclude if p):
                    return "skip", "dg-skip-if: " + (args[0] or "{ %s }" % args[1].strip())
        elif name in ("dg-require-alias", "dg-require-weak", "dg-require-visibility",
                      "dg-require-named-sections"):
            pass
        elif name == "dg-additional-sources":
            return "skip", "more than one source file"
        elif name.startswith("dg-require-"):
            return "skip", name + " (not judged here)"
        # dg-final, dg-output, dg-xfail-*, dg-prune-output, dg-warning and
        # the like judge a compile's messages or dumps: both builds alike.
    if re.search(r"#\s*include\s*<signal\.h>|\bsignal\s*\(", source):
        return "skip", "signals"
    # Dumps and temporary files: the options only write files beside the
    # object, and the kit compiles as written when asked for them.
    options = [o for o in options if not o.startswith(("-fdump-", "-save-temps"))]
    # Only options that change how the source is compiled: none that names
    # files to write or read, programs or plugins to run.
    for option in options:
        if not re.fullmatch(r"-(f|m|W|O|D|U|std=|g)[\w.+=,-]*|-w|-ansi|-pedantic(-errors)?", option) \
                or option.startswith(("-fplugin", "-fprofile", "-finstrument-functions-exclude",
                                      "-fcallgraph", "-fstack-usage", "-Wl,", "-Wa,", "-Wp,")):
            return "skip", "option %s: not passed on here" % option
    return "run", options


def main():
    suite, stack = sys.argv[1], int(sys.argv[2])
    for path in sys.argv[3:]:
        name = path.rsplit("/", 1)[-1][:-2]
        try:
            verdict, detail = judge(path, suite, stack)
        except (Unknown, IndexError) as e:
            verdict, detail = "skip", "not judged here: %s" % e
        fields = detail if verdict == "run" else [detail]
        print("\t".join([name, verdict] + fields))


if __name__ == "__main__":
    main()
