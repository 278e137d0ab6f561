#!/usr/bin/env python3
"""Writes a random program of ordinary save code, in two forms:

    sramgen.py SEED KIT.c REFERENCE.c [HOST.c]

The program saves and loads values and structs of mixed types to SRAM
through constant addresses, in the spellings that programs of the GCC 3 days
use (`*(u8 *)0x0E000000 = v;`, `x = *(u16 *)(SRAM + 4);`,
`((struct save *)SRAM)[1] = game;`, `*(u32 *)0x0E000024 /= 6;`,
`++*(u8 *)SRAM`, one cell copied to another of another type, signed char,
float, _Bool, struct fields, base macros), then prints its variables and the
save bytes to the debug log. KIT.c is that program for the kit, with SRAM at
0x0E000000. REFERENCE.c is the same program whose save memory is an ordinary
byte array in EWRAM: every SRAM address in it is that array's, so that plain
GCC builds it with C's own meaning. The two print the same lines when the
kit keeps C's meaning. HOST.c is the reference for a 64-bit machine (long
spelled int), to be checked there with GCC's undefined behaviour sanitizer.

The program stays within defined C: every address is aligned for its type,
no value is converted to a type that cannot hold it (the generator follows the
range of every floating-point value and whether every _Bool holds 0 or 1), no
object is changed twice in a statement, divisors are constants. Signed
overflow wraps in both builds (-fwrapv is one of the kit's options).
"""

import random
import re
import sys

SIZE = 0x100  # bytes of save memory used: two halves of 0x80
INTS = {
    "u8": (1, 0, 0xFF), "s8": (1, -0x80, 0x7F), "char": (1, 0, 0xFF),
    "u16": (2, 0, 0xFFFF), "s16": (2, -0x8000, 0x7FFF),
    "u32": (4, 0, 0xFFFFFFFF), "s32": (4, -0x80000000, 0x7FFFFFFF),
    "u64": (8, 0, 2**64 - 1), "s64": (8, -2**63, 2**63 - 1),
}
FLOATS = {"float": 4, "double": 8}
SPELLINGS = {
    "u8": ["u8", "unsigned char", "uint8", "byte"], "s8": ["s8", "signed char"],
    "char": ["char"], "u16": ["u16", "unsigned short", "uint16"],
    "s16": ["s16", "short", "signed short"], "u32": ["u32", "unsigned int", "unsigned long", "uint32"],
    "s32": ["s32", "int", "long", "signed int"], "u64": ["u64", "unsigned long long"],
    "s64": ["s64", "long long"], "float": ["float"], "double": ["double"], "bool": ["_Bool"],
}
# How often each type is picked for a cell or a variable.
WEIGHTS = {"u8": 5, "s8": 3, "char": 1, "u16": 4, "s16": 3, "u32": 4, "s32": 4, "u64": 1,
           "s64": 1, "float": 3, "double": 1, "bool": 2}
NAMES = ["lives", "score", "level", "speed", "flag", "delta", "hp", "coins", "timer", "stage",
         "x", "y", "best", "ammo", "keys", "gold", "power", "combo", "angle", "sound"]
FIELDS = ["score", "level", "lives", "flags", "speed", "best", "sound", "gold", "stage", "keys",
          "music", "hp"]


def size(t):
    return 1 if t == "bool" else INTS[t][0] if t in INTS else FLOATS[t]


def isint(t):
    return t in INTS


class Var:
    """Something that holds a value: a variable, an SRAM cell, a field."""

    def __init__(self, type_):
        self.type = type_


class Program:
    def __init__(self, seed):
        self.r = random.Random(seed)
        self.seed = seed
        self.lines = []
        self.state = {}  # key -> float range (lo, hi) or None; _Bool valid flag
        self.temps = 0
        self.layout()

    # ---- layout: the cells, the struct, the variables
    def pick(self, exclude=()):
        types = [t for t in WEIGHTS if t not in exclude]
        return self.r.choices(types, [WEIGHTS[t] for t in types])[0]

    def layout(self):
        r = self.r
        # The struct: fields ordered by size so that it has no padding.
        fields = []
        for name in r.sample(FIELDS, r.randint(3, 6)):
            fields.append((name, self.pick(exclude=("u64", "s64", "double"))))
        fields.sort(key=lambda f: -size(f[1]))
        total = sum(size(t) for _, t in fields)
        while total % 4:
            fields.append(("pad%d" % total, "u8"))
            total += 1
        self.fields = fields
        self.ssize = total
        self.tag = r.choice(["save", "savedata", "game", "record"])
        self.typedef = r.random() < 0.3 and self.tag.upper()
        # One half holds the cells, the other as many structs as fit.
        cellbase, self.sbase = r.choice([(0, 0x80), (0x80, 0)])
        self.scount = min(4, 0x80 // total)
        self.cells = []
        off = cellbase
        while True:
            t = self.pick()
            a = size(t)
            off = (off + a - 1) // a * a
            if off + a > cellbase + 0x80 or len(self.cells) >= 10:
                break
            self.cells.append((off, t))
            self.state[("cell", off)] = None if t in FLOATS else False if t == "bool" else True
            off += a + r.choice([0, 0, 4])
        for i in range(self.scount):
            for name, t in fields:
                self.state[("sfield", i, name)] = (None if t in FLOATS else
                                                   False if t == "bool" else True)
        # The variables, with values of their own.
        self.vars = []
        for name in r.sample(NAMES, 7):
            t = self.pick()
            self.vars.append((name, t))
            self.state[("var", name)] = True
        self.structvar = r.choice(["game", "data", "player"])
        for name, t in fields:
            self.state[("svar", name)] = True
        # The spellings of the base this program uses.
        self.bytetype = r.choice(["u8", "unsigned char", "byte", "char", "volatile u8"])
        self.numeral = r.choice(["0x0E%06X", "0x0e%06x", "0xE%06X"])

    # ---- values
    def constant(self, t):
        """A literal for a place of type t: its text, its type, its value."""
        r = self.r
        if t == "bool":
            v = r.choice([0, 1, 2, -1, 0x100])
            return "%d" % v if v < 0x100 else "0x100", "s32", (v, v)
        if t in FLOATS:
            v = r.choice([0.5, 1.0, 2.5, 3.0, -1.5, 100.25, 1000.0, -7.75, 65535.0])
            if t == "float":
                return repr(v) + "f", "float", (v, v)
            return repr(v), "double", (v, v)
        _, lo, hi = INTS[t]
        v = r.choice([0, 1, 3, 5, 6, 100, 0x7F, 0x80, 0xFF, 0x1234, 0x12345678, -1, -5,
                      -100, r.randint(max(lo, -0x7FFFFFFF), min(hi, 0x7FFFFFFF))])
        text = "%d" % v if abs(v) < 1000 else "0x%X" % v if v >= 0 else "%d" % v
        return text, "s32", (v, v)

    def initial(self, key, t):
        text, source, value = self.constant(t)
        self.state[key] = value if t in FLOATS else True
        return text

    def rangeof(self, t):
        """The range of an integer type's values."""
        if t == "bool":
            return (0, 1)
        _, lo, hi = INTS[t]
        return (lo, hi)

    def fits(self, source, value, t):
        """Whether a value of type source and this range converts to t
        without undefined behaviour: a floating-point one to an integer type
        only when the type holds it."""
        if source not in FLOATS or t not in INTS:
            return True
        if value is None:
            return False
        _, lo, hi = INTS[t]
        return lo <= value[0] and value[1] <= hi

    # ---- addresses and lvalues
    def addr(self, off):
        """The numeral of an SRAM address: @...@ is the reference's array."""
        return "@%s@" % (self.numeral % off)

    def offtext(self, off):
        return self.r.choice(["%d", "0x%X", "0x%02x"]) % off

    def spell(self, t):
        return self.r.choice(SPELLINGS[t])

    def cellvalue(self, off, t):
        """An lvalue of the cell at off, in one of the spellings of old code."""
        r = self.r
        ts = self.spell(t)
        forms = [
            lambda: "*(%s *)%s" % (ts, self.addr(off)),
            lambda: "*((%s *)%s)" % (ts, self.addr(off)),
            lambda: "*(volatile %s *)%s" % (ts, self.addr(off)),
            lambda: "*(%s *)(%s + %s)" % (ts, self.addr(0), self.offtext(off)),
            lambda: "*(%s *)(SRAM + %s)" % (ts, self.offtext(off)),
            lambda: "(*(%s *)(SRAM + %s))" % (ts, self.offtext(off)),
            lambda: "((%s *)SRAM)[%d]" % (ts, off // size(t)),
            lambda: "*(%s *)(MEM_SRAM + %s)" % (ts, self.offtext(off)),
            lambda: "((volatile %s *)MEM_SRAM)[%d]" % (ts, off // size(t)),
        ]
        if t == "u8" and r.random() < 0.5:
            return "SRAM8(%s)" % self.offtext(off)
        if t == "u16" and r.random() < 0.3:
            return "SRAM16(%s)" % self.offtext(off)
        return r.choice(forms)()

    def structname(self):
        return self.typedef if self.typedef and self.r.random() < 0.6 else "struct " + self.tag

    def structvalue(self, i):
        """An lvalue of the i-th struct in SRAM."""
        off = self.sbase + i * self.ssize
        s = self.structname()
        forms = [
            lambda: "*(%s *)%s" % (s, self.addr(off)),
            lambda: "*((%s *)(SRAM + %s))" % (s, self.offtext(off)),
            lambda: "((%s *)(SRAM + %s))[%d]" % (s, self.offtext(self.sbase), i),
            lambda: "*(%s *)(MEM_SRAM + %s)" % (s, self.offtext(off)),
        ]
        if self.sbase == 0:
            forms.append(lambda: "((%s *)SRAM)[%d]" % (s, i))
        return self.r.choice(forms)()

    def fieldvalue(self, i, name):
        off = self.sbase + i * self.ssize
        s = self.structname()
        forms = [
            lambda: "((%s *)%s)->%s" % (s, self.addr(off), name),
            lambda: "(*(%s *)(SRAM + %s)).%s" % (s, self.offtext(off), name),
            lambda: "((%s *)(SRAM + %s))[%d].%s" % (s, self.offtext(self.sbase), i, name),
        ]
        if self.sbase == 0:
            forms.append(lambda: "((%s *)SRAM)[%d].%s" % (s, i, name))
        return self.r.choice(forms)()

    # ---- places: (key, type, text function, in SRAM)
    def places(self, sram=None):
        found = []
        for off, t in self.cells:
            found.append((("cell", off), t, lambda off=off, t=t: self.cellvalue(off, t), True))
        for i in range(self.scount):
            for name, t in self.fields:
                if not name.startswith("pad"):
                    found.append((("sfield", i, name), t,
                                  lambda i=i, name=name: self.fieldvalue(i, name), True))
        for name, t in self.vars:
            found.append((("var", name), t, lambda name=name: name, False))
        for name, t in self.fields:
            if not name.startswith("pad"):
                found.append((("svar", name), t,
                              lambda name=name: "%s.%s" % (self.structvar, name), False))
        if sram is not None:
            found = [p for p in found if p[3] == sram]
        return found

    def readable(self, place, target=None):
        """Whether the place may be read for a value of type target (None:
        for arithmetic): a _Bool only when it holds 0 or 1; a floating-point
        value that may be a NaN only to be copied as it is, since C leaves
        a NaN's bits after arithmetic or a conversion open."""
        key, t = place[0], place[1]
        if t == "bool":
            return self.state[key] is True
        if t in FLOATS and self.state[key] is None:
            return target == t
        return True

    def valueof(self, place):
        key, t = place[0], place[1]
        return self.state[key] if t in FLOATS else self.rangeof(t)

    # ---- expressions: (text, type, range)
    def leaf(self, target, sram=None):
        """A constant, or a place read (in SRAM when sram says so): its text,
        its type, its range."""
        r = self.r
        options = [p for p in self.places(sram) if self.readable(p, target)]
        if sram is not True and r.random() < 0.25 or not options:
            return self.constant(target if target and r.random() < 0.7 else
                                 r.choice(["s32", "u8", "float", "u16"]))
        p = r.choice(options)
        return p[2](), p[1], self.valueof(p)

    def expression(self, target, sram=None):
        """A value for a place of type target: a leaf, or two joined."""
        r = self.r
        for _ in range(20):
            if r.random() < 0.6:
                text, t, value = self.leaf(target, sram)
            else:
                a = self.leaf(None, sram)
                b = self.leaf(None)
                ops = ["+", "-", "*"]
                if a[1] not in FLOATS and b[1] not in FLOATS:
                    ops += ["&", "|", "^"]
                op = r.choice(ops)
                text = "%s %s %s" % (a[0], op, b[0])
                if a[1] in FLOATS or b[1] in FLOATS:
                    t = "double" if "double" in (a[1], b[1]) else "float"
                    value = interval(op, a[2], b[2])
                else:
                    # Integers: the result as wide as its type may make it.
                    t = "s64" if {"s64", "u64"} & {a[1], b[1]} else "s32"
                    value = (-2.0**64, 2.0**64) if t == "s64" else (-2.0**32, 2.0**32)
            if self.fits(t, value, target):
                return text, t, value
        return self.constant(target)

    def assign(self, key, t, value):
        if t in FLOATS:
            # An integer converted may round up or down.
            self.state[key] = value and widen(value)
        elif t == "bool":
            self.state[key] = True

    # ---- statements
    def statement(self, depth=0):
        r = self.r
        kind = r.choices(["store", "load", "compound", "step", "struct", "declare", "if",
                          "copy"], [6, 5, 4, 3, 3, 2 if depth == 0 else 0,
                                    2 if depth == 0 else 0, 2])[0]
        if kind in ("store", "load"):
            lhs = r.choice(self.places(sram=kind == "store"))
            text, _, value = self.expression(lhs[1], sram=None if kind == "store" else True)
            self.assign(lhs[0], lhs[1], value)
            return ["%s = %s;" % (lhs[2](), text)]
        if kind == "compound":
            lhs = r.choice([p for p in self.places(sram=True) if self.readable(p)] or
                           self.places(sram=True))
            if not self.readable(lhs):
                return self.statement(depth)
            t = lhs[1]
            if t in FLOATS:
                op = r.choice(["+=", "-=", "*=", "/="])
                if op == "/=":
                    rhs = r.choice(["2", "4.0f", "3"])
                    rv = (float(rhs.rstrip("f")),) * 2
                else:
                    rhs, _, rv = self.leaf("s16")
                self.state[lhs[0]] = interval(op[0], self.state[lhs[0]], rv)
                return ["%s %s %s;" % (lhs[2](), op, rhs)]
            if t == "bool":
                rhs, rt, _ = self.leaf("u8")
                if rt in FLOATS:
                    rhs = "1"
                return ["%s %s %s;" % (lhs[2](), r.choice(["+=", "|=", "&="]), rhs)]
            op = r.choice(["+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="])
            if op in ("/=", "%="):
                rhs = r.choice(["6", "3", "10", "0x10", "7"])
            elif op in ("<<=", ">>="):
                rhs = str(r.randint(0, 7))
            else:
                rhs = None
                for _ in range(10):
                    rhs, rt, _ = self.leaf("s32")
                    if rt not in FLOATS:
                        break
                    rhs = None
                rhs = rhs or "5"
            return ["%s %s %s;" % (lhs[2](), op, rhs)]
        if kind == "step":
            steppable = [p for p in self.places(sram=True) if self.readable(p)]
            if not steppable:
                return self.statement(depth)
            lhs = r.choice(steppable)
            op = r.choice(["++", "--"]) if lhs[1] != "bool" else "++"
            if lhs[1] in FLOATS:
                self.state[lhs[0]] = interval("+", self.state[lhs[0]], (-1, 1))
            if lhs[1] == "bool":
                self.state[lhs[0]] = True
            form = r.choice(["%s%s;" % (op, lhs[2]()), "(%s)%s;" % (lhs[2](), op)])
            if r.random() < 0.4:
                into = [p for p in self.places(sram=False)
                        if self.fits(lhs[1], self.valueof(lhs), p[1])]
                if into:
                    dest = r.choice(into)
                    self.assign(dest[0], dest[1], self.valueof(lhs))
                    return ["%s = %s;" % (dest[2](), form[:-1])]
            return [form]
        if kind == "struct":
            i = r.randrange(self.scount)
            choice = r.randrange(4)
            if choice == 0:
                self.copystruct(("svar",), ("sfield", i))
                return ["%s = %s;" % (self.structvalue(i), self.structvar)]
            if choice == 1:
                self.copystruct(("sfield", i), ("svar",))
                return ["%s = %s;" % (self.structvar, self.structvalue(i))]
            if choice == 2 and self.scount > 1:
                j = r.choice([k for k in range(self.scount) if k != i])
                self.copystruct(("sfield", j), ("sfield", i))
                return ["%s = %s;" % (self.structvalue(i), self.structvalue(j))]
            # memcpy: exact in the kit already, the control of the others.
            self.copystruct(("svar",), ("sfield", i))
            return ["memcpy((void *)(SRAM + %s), &%s, sizeof %s);" % (
                self.offtext(self.sbase + i * self.ssize), self.structvar, self.structvar)]
        if kind == "declare":
            t = self.pick()
            name = "t%d" % self.temps
            self.temps += 1
            text, _, value = self.expression(t, sram=True)
            self.vars.append((name, t))
            self.state[("var", name)] = True
            self.assign(("var", name), t, value)
            return ["%s %s = %s;" % (self.spell(t), name, text)]
        if kind == "if":
            cond = [p for p in self.places(sram=True) if self.readable(p)]
            if not cond:
                return self.statement(depth)
            p = r.choice(cond)
            c = self.constant("s16" if p[1] not in FLOATS else p[1])[0]
            before = dict(self.state)
            then = self.statement(depth + 1)
            after = self.state
            self.state = dict(before)
            other = self.statement(depth + 1)
            self.state = merge(after, self.state)
            return (["if (%s %s %s) {" % (p[2](), r.choice(["==", "!=", "<", ">="]), c)] +
                    ["    " + line for line in then] + ["} else {"] +
                    ["    " + line for line in other] + ["}"])
        # copy: one cell to another, of whatever type.
        src = [p for p in self.places(sram=True) if self.readable(p)]
        if not src:
            return self.statement(depth)
        a = r.choice(src)
        dests = [p for p in self.places(sram=True) if p[0] != a[0] and
                 self.fits(a[1], self.valueof(a), p[1])]
        if not dests:
            return self.statement(depth)
        b = r.choice(dests)
        self.assign(b[0], b[1], self.valueof(a))
        return ["%s = %s;" % (b[2](), a[2]())]

    def copystruct(self, source, dest):
        for name, _ in self.fields:
            self.state[dest + (name,)] = self.state[source + (name,)]

    # ---- the program
    def render(self, reference):
        out = ["/* Save code generated by bench/peers/sramgen.py, seed %d%s. */" % (
            self.seed, ", the reference: SRAM is an array in EWRAM" if reference else "")]
        out += ["#include <stdio.h>", "#include <string.h>", "",
                "typedef unsigned char u8, uint8, byte;",
                "typedef unsigned short u16, uint16;",
                "typedef unsigned int u32, uint32;",
                "typedef unsigned long long u64;",
                "typedef signed char s8;", "typedef signed short s16;", "typedef signed int s32;",
                "typedef signed long long s64;", ""]
        if reference:
            out += ["static unsigned char save_area[0x%X] __attribute__((aligned(8)));" % SIZE,
                    "#define SRAM_ADDRESS ((__UINTPTR_TYPE__)save_area)",
                    "#define SRAM ((%s *)save_area)" % self.bytetype,
                    "#define MEM_SRAM SRAM_ADDRESS"]
        else:
            out += ["#define SRAM ((%s *)0x0E000000)" % self.bytetype,
                    "#define MEM_SRAM 0x0E000000"]
        out += ["#define SRAM8(o) (*(u8 *)(SRAM + (o)))",
                "#define SRAM16(o) (*(u16 *)(MEM_SRAM + (o)))", "",
                '__attribute__((used, aligned(4))) static const char savetype[] = '
                '"SRAM_V113\\0\\0\\0";', "",
                "struct %s {" % self.tag]
        out += ["    %s %s;" % (SPELLINGS[t][0], name) for name, t in self.fields]
        out += ["};"]
        if self.typedef:
            out += ["typedef struct %s %s;" % (self.tag, self.typedef)]
        out += ["_Static_assert(sizeof(struct %s) == %d, \"no padding\");" % (self.tag, self.ssize),
                "",
                "static void show(const char *name, const volatile void *data, unsigned size) {",
                "    static const char digits[] = \"0123456789abcdef\";",
                "    const volatile unsigned char *bytes = data;",
                "    char text[2 * 64 + 1];",
                "    unsigned i;",
                "    for (i = 0; i < size; i++) {",
                "        text[2 * i] = digits[bytes[i] >> 4];",
                "        text[2 * i + 1] = digits[bytes[i] & 15];",
                "    }",
                "    text[2 * size] = 0;",
                "    printf(\"%s %s\\n\", name, text);",
                "}", "",
                "int main(void) {",
                "    volatile unsigned char *save = (volatile unsigned char *)%s;" % (
                    "save_area" if reference else "0x0E000000"),
                "    unsigned i;"]
        out += ["    " + line for line in self.head]
        out += ["    for (i = 0; i < 0x%X; i++)" % SIZE, "        save[i] = 0xFF;"]
        out += ["    " + line for line in self.body]
        for name, t in self.vars:
            out.append("    show(\"%s\", &%s, sizeof %s);" % (name, name, name))
        for name, t in self.fields:
            out.append("    show(\"%s.%s\", &%s.%s, sizeof %s.%s);" % (
                self.structvar, name, self.structvar, name, self.structvar, name))
        for start in range(0, SIZE, 64):
            out.append("    show(\"save+0x%02x\", save + 0x%X, 64);" % (start, start))
        out += ["    return 0;", "}", ""]
        text = "\n".join(out)
        # Every SRAM address: the number itself, or the reference's array.
        parts = text.split("@")
        for k in range(1, len(parts), 2):
            offset = int(parts[k], 16) - 0x0E000000
            parts[k] = "(SRAM_ADDRESS + 0x%X)" % offset if reference else parts[k]
        return "".join(parts)

    def generate(self, count):
        head = []
        for name, t in self.vars:
            head.append("%s %s = %s;" % (self.spell(t), name, self.initial(("var", name), t)))
        values = []
        for name, t in self.fields:
            values.append(self.initial(("svar", name), t))
        head.append("struct %s %s = {%s};" % (self.tag, self.structvar, ", ".join(values)))
        self.head = head
        self.body = []
        for _ in range(count):
            self.body += self.statement()


def interval(op, a, b):
    """The range of a op b, or None when it may not be a finite number."""
    if a is None or b is None:
        return None
    if op == "+":
        lo, hi = a[0] + b[0], a[1] + b[1]
    elif op == "-":
        lo, hi = a[0] - b[1], a[1] - b[0]
    elif op == "*":
        products = [x * y for x in a for y in b]
        lo, hi = min(products), max(products)
    elif op == "/":
        if b[0] <= 0 <= b[1]:
            return None
        quotients = [x / y for x in a for y in b]
        lo, hi = min(quotients), max(quotients)
    else:
        return None
    if max(abs(lo), abs(hi)) > 1e30:
        return None
    return widen((lo, hi))


def widen(value):
    """A range with room either side for the rounding on the way."""
    lo, hi = value
    return (lo - abs(lo) * 1e-3 - 1, hi + abs(hi) * 1e-3 + 1)


def merge(a, b):
    """What is known after either of two branches."""
    out = {}
    for key in a:
        x, y = a[key], b[key]
        if isinstance(x, tuple) and isinstance(y, tuple):
            out[key] = (min(x[0], y[0]), max(x[1], y[1]))
        elif x is True and y is True:
            out[key] = True
        elif isinstance(x, bool) and isinstance(y, bool):
            out[key] = False
        else:
            out[key] = None
    return out


def forhost(text):
    """The reference for a 64-bit host, whose long is 64 bits: the GBA's
    32-bit long spelled int, so that the program means the same there."""
    text = re.sub(r"\blong long\b", "LONG_LONG", text)
    text = re.sub(r"\blong\b", "int", text)
    return text.replace("LONG_LONG", "long long")


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("Usage: sramgen.py SEED KIT.c REFERENCE.c [HOST.c]")
    seed = int(sys.argv[1])
    program = Program(seed)
    program.generate(program.r.randint(18, 30))
    with open(sys.argv[2], "w") as f:
        f.write(program.render(False))
    with open(sys.argv[3], "w") as f:
        f.write(program.render(True))
    if len(sys.argv) == 5:
        with open(sys.argv[4], "w") as f:
            f.write(forhost(program.render(True)))


if __name__ == "__main__":
    main()
