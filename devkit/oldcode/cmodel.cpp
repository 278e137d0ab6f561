/*
 * Reads a C file's tokens and bindings into tables of types, records and expression nodes, then
 * works out what its variables, struct members and function returns may hold. readmodel drives it:
 * a recursive-descent reader types the declarations and parses initialisers and bodies, a marking
 * pass finds the nodes that belong to fully read expressions, and two fixed-point passes follow.
 * The first joins constants and memory regions over the file's stores; the second gathers which
 * functions and objects have their addresses stored where. Types, nodes and declarations are
 * passed as indexes with -1 for none, and the order of the passes matters, since each reads the
 * tables of those before it.
 */
#include "cmodel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

// Sorts an address into the memory it belongs to, after cutting it to 32 bits, so a sign-extended
// constant lands in the right place. Besides 0x04000000 to 0x04FFFFFF, two windows of eight bytes,
// just below 0x03008000 and just below 0x04000000, count as io: 0x03007FFC is io while 0x03007FF4
// is plain. Small integers come out as plain too, so a result of plain does not say that the value
// is an address.
memory region(std::uint64_t address) {
    const std::uint64_t a = address & 0xFFFFFFFFu;
    if (a >= 0x0E000000u && a <= 0x0FFFFFFFu) {
        return memory::sram;
    }
    if ((a >= 0x04000000u && a <= 0x04FFFFFFu) || (a >= 0x03007FF8u && a <= 0x03007FFFu) ||
        (a >= 0x03FFFFF8u && a <= 0x03FFFFFFu)) {
        return memory::io;
    }
    return memory::plain;
}

namespace {

using key = std::array<long long, 9>;

// Expressions and declarators nested deeper than this are not read: the
// stack stays small whatever the text.
const int deepest = 200;

// Words that may stand among a declaration's specifiers without changing its type. specifiers()
// passes over them and notes extern alone; statement() takes one at the start of a statement as
// the sign of a declaration. A word added here therefore changes both what is skipped and what is
// parsed as an expression.
bool storageword(std::string_view w) {
    return w == "static" || w == "extern" || w == "typedef" || w == "register" || w == "auto" ||
           w == "_Thread_local" || w == "__thread" || w == "inline" || w == "__inline" ||
           w == "__inline__" || w == "_Noreturn" || w == "__extension__";
}

// Accepts more words than the model keeps: restrict and _Atomic in their spellings pass as
// qualifiers but leave the type as it is. Callers test for the const and volatile spellings
// themselves, so a new spelling of either must be added there as well as here.
bool qualifierword(std::string_view w) {
    return w == "const" || w == "volatile" || w == "restrict" || w == "__restrict" ||
           w == "__restrict__" || w == "__volatile__" || w == "_Atomic" || w == "__const" ||
           w == "__volatile";
}

// Copies the bits instead of converting, so a pattern with the top bit set gives the negative
// number it stands for without relying on how the host converts out-of-range values.
std::int64_t signedbits(std::uint64_t bits) {
    std::int64_t v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The bits of a value of `bytes` bytes: cut to its width, sign-extended
// when it is signed.
std::uint64_t normal(std::uint64_t bits, int bytes, bool issigned) {
    // Eight bytes leave nothing to cut, and the shift below by 64 would be undefined. A width of
    // zero or less, as a type without a size may have, leaves the bits alone too.
    if (bytes >= 8 || bytes <= 0) {
        return bits;
    }
    const int width = bytes * 8;
    // For one byte the mask is 0xFF. The bits 0x1FF become 0xFF; as an unsigned value they stay
    // so, as a signed one bit 7 is set and the upper bits are filled, giving 64 one bits, which is
    // -1.
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    bits &= mask;
    if (issigned && (bits >> (width - 1)) != 0) {
        bits |= ~mask;
    }
    return bits;
}

// Keeps the bits exactly as given. Callers bring them to the width of the value's type with
// normal() first where that matters, because same() and join() compare all 64 bits.
cvalue constant(std::uint64_t bits) {
    cvalue v;
    v.what = cvalue::kind::constant;
    v.bits = bits;
    return v;
}

// The top of the order of values: nothing is known. Once a join has reached it, another join
// cannot lead back from it.
cvalue other() {
    cvalue v;
    v.what = cvalue::kind::other;
    return v;
}

// A value known only by the memory it lies in. The bits are one address of that memory, kept as
// its representative: region(bits) is what they tell, not the address itself.
cvalue within(std::uint64_t bits) {
    cvalue v;
    v.what = cvalue::kind::region;
    v.bits = bits;
    return v;
}

// Both values: the same constant, the same memory, or anything.
cvalue join(const cvalue &a, const cvalue &b) {
    using k = cvalue::kind;
    // Unset means that nothing has been given yet, so it is neutral: joining it with a constant
    // leaves the constant. This is how a slot takes its first value.
    if (a.what == k::unset) {
        return b;
    }
    if (b.what == k::unset) {
        return a;
    }
    if (a.what == k::other || b.what == k::other) {
        return other();
    }
    if (a.what == k::constant && b.what == k::constant && a.bits == b.bits) {
        return a;
    }
    // Reached with two different constants, or with a region among them. 0x04000000 joined with
    // 0x04000008 gives "somewhere in io", represented by the first address. Keeping a's bits makes
    // the result depend on the order of the joins, which each round repeats in the same order, so
    // the rounds can come to rest.
    if (region(a.bits) == region(b.bits)) {
        return within(a.bits);
    }
    return other();
}

// Tells whether a slot came out of a round as it went in. Unset and other have no meaningful bits,
// so theirs are left out; a region's representative does count, and a change of it asks for
// another round.
bool same(const cvalue &a, const cvalue &b) {
    return a.what == b.what &&
           (a.what == cvalue::kind::unset || a.what == cvalue::kind::other || a.bits == b.bits);
}

// Some value in the memory of a, after an unknown step.
cvalue widened(const cvalue &a) { return a.what == cvalue::kind::constant ? within(a.bits) : a; }

// What typeat() hands out for an id of -1 or one out of range. It lives as long as the program, so
// a reference to it stays valid, and callers can test `what` without checking the id first.
const ctype unknowntype{};

// An integer constant's value and type, by C's rules for a target of 32-bit
// int and long: false for a floating constant or one too large.
bool readinteger(std::string_view w, std::uint64_t &bits, int &bytes, bool &issigned) {
    std::uint64_t value = 0;
    unsigned base = 10;
    int longs = 0;
    bool isunsigned = false;
    // More than two l's in the suffix are refused, as is what the token reader does not take as an
    // integer.
    if (!integerconstant(w, value, base, longs, isunsigned) || longs > 2) {
        return false;
    }
    const bool decimal = base == 10;
    bytes = longs == 2 ? 8 : 4;
    issigned = !isunsigned;
    if (bytes == 4) {
        // The empty branch is the case that needs no change: the value fits a signed int.
        // Otherwise a decimal constant without u goes straight to 8 bytes, while a hexadecimal or
        // octal one tries unsigned int first. So 0x80000000 is a 4-byte unsigned value and
        // 2147483648 is an 8-byte signed one.
        if (issigned && value <= 0x7FFFFFFFu) {
        } else if ((isunsigned || !decimal) && value <= 0xFFFFFFFFu) {
            issigned = false;
        } else {
            bytes = 8;
        }
    }
    // Too large for a signed 8-byte integer: the constant becomes unsigned rather than being
    // refused.
    if (bytes == 8 && issigned && value > 0x7FFFFFFFFFFFFFFFull) {
        issigned = false;
    }
    bits = normal(value, bytes, issigned);
    return true;
}

// Builds the types and expression nodes of one file. It writes into m and only reads the tokens c
// and the bindings s. Declarations are typed on demand, so an expression may ask for the type of a
// name that is declared later in the table; the maps below make sure that a body or a type is
// built once, however often and from wherever it is reached.
struct reader {
    cmodel &m;
    const ctext &c;
    const cscope &s;
    std::unordered_map<std::string_view, std::vector<std::size_t>> tags;  // their bodies
    std::unordered_map<std::size_t, int> bodies;           // a struct or enum body's '{': its type
    std::unordered_map<std::string_view, int> incomplete;  // tags with no body at all
    std::vector<std::uint8_t> state;                       // per declaration: 0, 1 reading, 2 read
    // Gives equal types one id, so building the same pointer or integer type again finds the old
    // entry instead of growing m.types.
    std::map<key, int> interned;
    int depth = 0;

    // Counts one level of nesting for as long as the object lives, and gives it back on whichever
    // return leaves the scope. It must be a named local: a temporary would be undone at once. The
    // counter passes `deepest` on the 201st level, and the caller then gives up instead of going
    // deeper into the stack.
    struct deeper {
        int &depth;
        explicit deeper(int &d) : depth(++d) {}
        ~deeper() { --depth; }
        bool toodeep() const { return depth > deepest; }
    };

    // The single way a type enters m.types. The key must hold each property that tells two types
    // apart: one left out would make different types share an id. A property added to the key also
    // means raising the length of `key` from 9.
    int make(const ctype &t) {
        const key k{static_cast<long long>(t.what),
                    t.isconst,
                    t.isvolatile,
                    t.issigned,
                    t.bitfield,
                    t.bytes,
                    t.of,
                    t.count,
                    t.record};
        auto found = interned.find(k);
        if (found != interned.end()) {
            return found->second;
        }
        m.types.push_back(t);
        const int id = static_cast<int>(m.types.size()) - 1;
        interned.emplace(k, id);
        return id;
    }
    int integer(int bytes, bool issigned) {
        ctype t;
        t.what = typekind::integer;
        t.bytes = static_cast<std::uint8_t>(bytes);
        t.issigned = issigned;
        return make(t);
    }
    int plainint() { return integer(4, true); }
    int pointerto(int of) {
        ctype t;
        t.what = typekind::pointer;
        t.of = of;
        return make(t);
    }
    // The count is -1 when the length is not known, as for `[]` or a length that does not fold;
    // sizeoftype() then reports the size as unknown.
    int arrayof(int of, long long count) {
        ctype t;
        t.what = typekind::array;
        t.of = of;
        t.count = count;
        return make(t);
    }
    // Keeps the return type and nothing of the parameters. Calls are matched to parameters through
    // the declarations, not through the type.
    int functionreturning(int of) {
        ctype t;
        t.what = typekind::function;
        t.of = of;
        return make(t);
    }
    // Passes an unread type through, so callers need not test for it. It works on a copy, because
    // make() adds to the table that the type is read from.
    int qualified(int type, bool isconst, bool isvolatile) {
        if (type < 0 || (!isconst && !isvolatile)) {
            return type;
        }
        ctype t = m.types[static_cast<std::size_t>(type)];
        // C puts a qualifier of an array on its elements: const over `int[3]` gives an array of 3
        // const int. The recursion carries it through arrays of arrays to the innermost element.
        if (t.what == typekind::array) {
            return arrayof(qualified(t.of, isconst, isvolatile), t.count);
        }
        t.isconst = t.isconst || isconst;
        t.isvolatile = t.isvolatile || isvolatile;
        return make(t);
    }
    // The type of an expression's result, which has no qualifiers and is no bit-field any more.
    // Dropping the bit-field mark matters, since promoted() would otherwise treat the result as
    // one again.
    int unqualified(int type) {
        if (type < 0) {
            return type;
        }
        ctype t = m.types[static_cast<std::size_t>(type)];
        t.isconst = t.isvolatile = false;
        t.bitfield = false;
        return make(t);
    }
    const ctype &at(int type) const { return typeat(m, type); }

    // --- declarations ---

    int declared(int d) {
        // Types declaration d once and remembers the answer. State 0 is not begun, 1 is being
        // read, 2 is done; a failure is stored as -1 with state 2, so it is not tried again.
        const std::size_t id = static_cast<std::size_t>(d);
        if (state[id] == 2) {
            return m.decltypes[id];
        }
        // The type of this declaration is asked for while it is still being read. Answering
        // "unknown" breaks the circle, which would otherwise recurse without end.
        if (state[id] == 1) {
            return -1;
        }
        const declaration &decl = s.decls[id];
        if (decl.what == ::declared::enumconstant) {
            // An int, whose value its enum's body gives.
            m.decltypes[id] = plainint();
            // Marked as done before the body is read: a later constant of the same enum may use
            // this one, as in `B = A + 1`, and parsing that asks for its type again. For an enum
            // constant decl.first is the '{' of its body, which enumbody() reads once for all the
            // constants in it.
            state[id] = 2;
            enumbody(decl.first);
            return m.decltypes[id];
        }
        state[id] = 1;
        int type = -1;
        const deeper level(depth);
        if (!level.toodeep()) {
            {
                bool isextern = false;
                std::size_t after = decl.first;
                // A declaration that begins with its own name has no specifiers, as in `main() {`
                // or a parameter of an old-style definition, and its base type is int.
                const int base =
                    decl.first == decl.name ? plainint() : specifiers(decl.first, after, isextern);
                std::size_t name = notoken;
                std::size_t next = 0;
                type = declarator(decl.declarator, base, name, next);
                // The declarator must end up at the very name that the scope pass bound. If it
                // found another token or none, the text was misread and the type built from it is
                // dropped.
                if (name != decl.name) {
                    type = -1;
                }
            }
        }
        m.decltypes[id] = type;
        state[id] = 2;
        return type;
    }

    // The base type of the specifiers at token i; `next` the token after.
    int specifiers(std::size_t i, std::size_t &next, bool &isextern) {
        // The words are counted and flagged first and made into a type after the loop, since C
        // allows them in any order: `unsigned long long`, `long unsigned int long` and the like
        // give the same result.
        int shorts = 0;
        int longs = 0;
        bool issigned = false;
        bool isunsigned = false;
        bool seen = false;  // a type word
        bool unknown = false;
        int named = -1;
        std::string_view basic;
        bool isconst = false;
        bool isvolatile = false;
        while (i < c.size() && c.word(i)) {
            const std::string_view w = c.at(i);
            if (w == "const" || w == "__const") {
                isconst = true;
            } else if (w == "volatile" || w == "__volatile__" || w == "__volatile") {
                isvolatile = true;
            } else if (qualifierword(w)) {
            } else if (storageword(w)) {
                // extern is the one storage word reported to the caller; the rest are passed over.
                isextern = isextern || w == "extern";
            } else if ((w == "__attribute__" || w == "__declspec" || w == "_Alignas" ||
                        w == "__attribute") &&
                       c.is(i + 1, "(")) {
                // The group is jumped over through its matching bracket. The `continue` is needed
                // because i already stands on the next word and the `++i` at the end of the loop
                // would skip it.
                i = c.match[i + 1] + 1;
                continue;
            } else if (w == "short") {
                ++shorts;
                seen = true;
            } else if (w == "long") {
                ++longs;
                seen = true;
            } else if (w == "signed" || w == "__signed__" || w == "__signed") {
                issigned = seen = true;
            } else if (w == "unsigned") {
                isunsigned = seen = true;
            } else if (w == "int" || w == "char" || w == "void" || w == "float" || w == "double" ||
                       w == "_Bool") {
                basic = w;
                seen = true;
            } else if (w == "_Complex" || w == "__complex__" || w == "__complex" ||
                       w == "__int128" || w == "_Float16" || w == "_Float32" || w == "_Float64" ||
                       w == "_Float32x" || w == "_Float64x" || w == "_Float128" ||
                       w == "__float128" || w == "__fp16" || w == "__bf16" || w == "__auto_type" ||
                       w == "_Decimal32" || w == "_Decimal64" || w == "_Decimal128" ||
                       w == "__builtin_va_list" || w == "__int128_t" || w == "__uint128_t") {
                // Types that the model does not lay out. The words are still consumed, so the
                // declarator after them is found, but the type is unknown.
                unknown = seen = true;
            } else if (w == "struct" || w == "union" || w == "enum") {
                // i is given both as the start, by value, and as `next`, by reference, so the call
                // moves it past the tag and body. The loop goes on from there without adding one.
                named = tagged(i, i);
                seen = true;
                continue;
            } else if ((w == "__typeof__" || w == "typeof" || w == "__typeof") &&
                       c.is(i + 1, "(")) {
                named = typeofgroup(i + 1);
                seen = true;
                if (named < 0) {
                    unknown = true;
                }
                i = c.match[i + 1] + 1;
                continue;
            } else if (!seen && s.bind[i] >= 0 &&
                       s.decls[static_cast<std::size_t>(s.bind[i])].what ==
                           ::declared::typedefname) {
                // A typedef name counts as the type only while no type word has been seen. After
                // one it is the name being declared: in `int u16;` the word u16 ends the
                // specifiers even where u16 is a typedef outside.
                named = declared(s.bind[i]);
                seen = true;
                if (named < 0) {
                    unknown = true;
                }
            } else {
                break;
            }
            ++i;
        }
        // When i has not moved, there were no specifiers at all; recordbody() relies on this to
        // notice a member it cannot read.
        next = i;
        int type = -1;
        // The order of these tests decides: an unknown word outweighs all else, then a named type,
        // then the basic word, and the counts of short and long come last because `int` beside
        // them adds nothing.
        if (unknown) {
            type = -1;
        } else if (named >= 0) {
            type = named;
        } else if (basic == "void") {
            ctype t;
            t.what = typekind::plainvoid;
            type = make(t);
        } else if (basic == "float" || basic == "double") {
            ctype t;
            t.what = typekind::floating;
            // `long double` comes here too, since its basic word is double: on this target it has
            // the 8 bytes of a double.
            t.bytes = basic == "float" ? 4 : 8;
            type = make(t);
        } else if (basic == "_Bool") {
            type = integer(1, false);
        } else if (basic == "char") {
            type = integer(1, issigned && !isunsigned);  // char is unsigned on ARM
        } else if (shorts > 0) {
            type = integer(2, !isunsigned);
        } else if (longs >= 2) {
            type = integer(8, !isunsigned);
        } else {
            type = integer(4, !isunsigned);  // int, long, or implicit int
        }
        // Qualifiers are applied at the end, so `const int`, `int const` and a const before a
        // typedef name all reach the finished type.
        return qualified(type, isconst, isvolatile);
    }

    // __typeof__( type or expression ) at the '(' i.
    int typeofgroup(std::size_t open) {
        const std::size_t close = c.match[open];
        if (typestart(c, s, open + 1)) {
            return typename_(open);
        }
        // The operand is parsed for its type alone. Its nodes are not made a root, so they are not
        // marked live and the stores in them are not counted.
        const int n = parse(open + 1, close, false);
        return n < 0 ? -1 : m.nodes[static_cast<std::size_t>(n)].type;
    }

    // The type name in the group `( ... )` at token open: -1 when not read.
    int typename_(std::size_t open) {
        const std::size_t close = c.match[open];
        bool isextern = false;
        std::size_t after = 0;
        // The type is taken only if the group holds a complete abstract declarator: no name, and
        // the reading stops exactly at the closing bracket.
        const int base = specifiers(open + 1, after, isextern);
        std::size_t name = notoken;
        std::size_t next = 0;
        const int type = declarator(after, base, name, next);
        return name == notoken && next == close ? type : -1;
    }

    // The declarator at token i for the base type: its type; `name` the
    // declared name's token (none for an abstract one), `next` the token
    // after it.
    int declarator(std::size_t i, int base, std::size_t &name, std::size_t &next) {
        // Reads from the outside in: the pointers wrap the base type first, then the array and
        // function suffixes, and a bracketed inner declarator gets the result as its own base. For
        // `int (*p)[4]` the base int becomes an array of 4 int, and the inner `*p` makes that a
        // pointer to the array.
        const deeper level(depth);
        next = i;
        if (level.toodeep()) {
            return -1;
        }
        int type = base;
        while (i < c.size()) {
            if (c.is(i, "*")) {
                type = base < 0 ? -1 : pointerto(type);
                ++i;
            } else if (c.word(i) && qualifierword(c.at(i))) {
                const std::string_view w = c.at(i);
                // A qualifier here belongs to the pointer just read: in `int *const p` the pointer
                // is const and the int is not.
                type = qualified(type, w == "const" || w == "__const",
                                 w == "volatile" || w == "__volatile__" || w == "__volatile");
                ++i;
            } else if ((c.is(i, "__attribute__") || c.is(i, "__attribute")) && c.is(i + 1, "(")) {
                i = c.match[i + 1] + 1;
            } else {
                break;
            }
        }
        std::size_t inner = notoken;
        // An opening bracket is either a grouped declarator or the parameter list of an unnamed
        // function. `()`, a type or a storage word behind it means parameters, which the suffix
        // loop below takes; anything else is a group, set aside until the suffixes outside it have
        // been applied.
        if (c.is(i, "(") && !c.is(i + 1, ")") && !typestart(c, s, i + 1) &&
            !(c.word(i + 1) && storageword(c.at(i + 1)))) {
            inner = i + 1;
            i = c.match[i] + 1;
        } else if (c.name(i) && !(s.bind[i] >= 0 && s.declares[i] == 0 &&
                                  s.decls[static_cast<std::size_t>(s.bind[i])].what ==
                                      ::declared::typedefname)) {
            // Takes a name, but not a typedef name that is merely used here: that one is no part
            // of the declarator.
            name = i;
            ++i;
        }
        // The suffixes, applied from the last.
        std::vector<std::pair<bool, long long>> suffixes;  // (array, count)
        while (i < c.size()) {
            if (c.is(i, "[")) {
                std::int64_t count = -1;
                // An empty `[]`, a length that does not fold and a negative one all give -1, an
                // array of unknown length.
                if (!fold(i + 1, c.match[i], count) || count < 0) {
                    count = -1;
                }
                suffixes.emplace_back(true, count);
                i = c.match[i] + 1;
            } else if (c.is(i, "(")) {
                suffixes.emplace_back(false, 0);
                i = c.match[i] + 1;
            } else {
                break;
            }
        }
        // `int t[2][3]` collects 2, then 3. Going backwards makes an array of 3 int first and then
        // an array of 2 of those, which is the order in which the elements lie.
        for (std::size_t k = suffixes.size(); k-- > 0;) {
            if (type < 0) {
                break;
            }
            type = suffixes[k].first ? arrayof(type, suffixes[k].second) : functionreturning(type);
        }
        while ((c.is(i, "__attribute__") || c.is(i, "__asm__") || c.is(i, "asm") ||
                c.is(i, "__asm")) &&
               c.is(i + 1, "(")) {
            i = c.match[i + 1] + 1;
        }
        next = i;
        if (inner != notoken) {
            std::size_t innernext = 0;
            type = declarator(inner, type, name, innernext);
            // The inner declarator must stop at the ')' whose partner stands right before its
            // first token. Anything left between them means that it was not understood, so the
            // whole type is given up.
            if (!c.is(innernext, ")") || c.match[innernext] + 1 != inner) {
                return -1;
            }
        }
        return type;
    }

    // `struct|union|enum [tag] [{ ... }]` at token i: its type; `next` the
    // token after.
    int tagged(std::size_t i, std::size_t &next) {
        const bool isenum = c.is(i, "enum");
        const bool isunion = c.is(i, "union");
        bool packed = false;
        ++i;
        while (c.word(i) && (c.is(i, "__attribute__") || c.is(i, "__attribute")) &&
               c.is(i + 1, "(")) {
            // An attribute may stand between the keyword and the tag, or after the body as read
            // below; either place can make the record packed.
            packed = packed || attribute(i + 1, "packed");
            i = c.match[i + 1] + 1;
        }
        std::string_view tag;
        if (c.name(i)) {
            tag = c.at(i);
            ++i;
        }
        if (c.is(i, "{")) {
            const std::size_t close = c.match[i];
            next = close + 1;
            while ((c.is(next, "__attribute__") || c.is(next, "__attribute")) &&
                   c.is(next + 1, "(")) {
                packed = packed || attribute(next + 1, "packed");
                next = c.match[next + 1] + 1;
            }
            return isenum ? enumbody(i) : recordbody(i, isunion, packed);
        }
        next = i;
        if (tag.empty()) {
            return -1;
        }
        // The body of the tag that stands last before it, or else the one
        // after it (a pointer to a struct defined later).
        auto found = tags.find(tag);
        if (found != tags.end()) {
            std::size_t body = notoken;
            for (std::size_t b : found->second) {
                // Picks the body by position. With bodies at tokens 10, 50 and 90, a use at token
                // 60 takes 10, then 50, and stops at 90, so 50 stays. A use at token 5 finds none
                // before it and takes the first after it, 10.
                if (b < i || body == notoken) {
                    body = b;
                }
                if (b > i) {
                    break;
                }
            }
            // A tag found with the other keyword, an enum where a struct is asked for or the
            // reverse, is not used. `packed` is passed as false because recordbody() looks for the
            // attributes around the body itself.
            if (body != notoken && enumkeyword(body) == isenum) {
                return isenum ? enumbody(body) : recordbody(body, isunion, false);
            }
        }
        // An enum whose body is not found counts as a plain int.
        if (isenum) {
            return plainint();
        }
        auto known = incomplete.find(tag);
        if (known != incomplete.end()) {
            return known->second;
        }
        // A struct or union without a body gets one empty record, shared by all uses of the tag,
        // so that pointers to it have the same type. m.records and m.members grow together here as
        // in recordbody(): the same index must lead to a record and to the values of its members.
        m.records.push_back(crecord{});
        m.records.back().isunion = isunion;
        m.members.emplace_back();
        ctype t;
        t.what = typekind::record;
        t.record = static_cast<int>(m.records.size()) - 1;
        const int type = make(t);
        incomplete.emplace(tag, type);
        return type;
    }

    // Walks back from a body's '{' over tag and attributes to the nearest of the three keywords.
    // The limit of 64 tokens keeps a long file from being searched to its start for one brace.
    bool enumkeyword(std::size_t brace) const {
        std::size_t k = brace - 1;
        while (k > 0 && !c.is(k, "enum") && !c.is(k, "struct") && !c.is(k, "union") &&
               brace - k < 64) {
            --k;
        }
        return c.is(k, "enum");
    }

    // Looks through all tokens of the attribute group, including nested brackets, for the word as
    // written or with two underscores on both sides, so `packed` and `__packed__` both count.
    bool attribute(std::size_t open, std::string_view word) const {
        for (std::size_t k = open; k < c.match[open]; ++k) {
            if (c.at(k) == word || c.at(k) == "__" + std::string(word) + "__") {
                return true;
            }
        }
        return false;
    }

    int enumbody(std::size_t brace) {
        auto found = bodies.find(brace);
        if (found != bodies.end()) {
            return found->second;
        }
        // A preliminary answer, entered before the constants are read: a value that leads back to
        // this enum then finds int instead of starting the body again. The real type replaces it
        // at the end.
        bodies.emplace(brace, plainint());
        const std::size_t close = c.match[brace];
        // Starts at -1 so that a first constant without a value becomes 0. In `{ A = 3, B, C = 1
        // << 4 }` the values are 3, 4 and 16.
        std::int64_t value = -1;
        std::int64_t low = 0;
        std::int64_t high = 0;
        bool known = true;
        for (std::size_t j = brace + 1; j < close; ++j) {
            // A constant is a name directly after '{' or ','. Names inside a value do not qualify,
            // and whole values are skipped by moving j to their end anyway.
            if (!(c.name(j) && (c.is(j - 1, "{") || c.is(j - 1, ",")))) {
                continue;
            }
            std::size_t k = j + 1;
            while ((c.is(k, "__attribute__") || c.is(k, "__attribute")) && c.is(k + 1, "(")) {
                k = c.match[k + 1] + 1;
            }
            if (c.is(k, "=")) {
                const std::size_t end = assignmentend(c, k + 1);
                // Once a value cannot be folded, `known` stays false: the constants after it count
                // on from an unknown number, so none of them gets a value, and the enum keeps the
                // size of an int.
                known = known && fold(k + 1, end, value);
                k = end;
            } else {
                value = known ? value + 1 : value;
            }
            const int d = s.bind[j];
            if (d >= 0 && s.declares[j] != 0 && known) {
                m.enumvalues[static_cast<std::size_t>(d)] =
                    constant(static_cast<std::uint64_t>(value));
            }
            // low and high both began at 0. With the values 3, 4 and 16 the enum becomes a 1-byte
            // unsigned integer; with -1 and 200 it does not fit a signed byte and takes 2 signed
            // bytes.
            low = std::min(low, value);
            high = std::max(high, value);
            // Leaves j on the token before k, so that the loop's own step lands on the ',' or on
            // the closing brace.
            j = k - 1;
        }
        // Enums are as small as their values allow (the ARM EABI's rule).
        int type = plainint();
        if (known) {
            if (low >= 0) {
                type = integer(high <= 0xFF ? 1 : high <= 0xFFFF ? 2 : 4, false);
            } else {
                type = integer(low >= -128 && high <= 127       ? 1
                               : low >= -32768 && high <= 32767 ? 2
                                                                : 4,
                               true);
            }
        }
        bodies[brace] = type;
        return type;
    }

    int recordbody(std::size_t brace, bool isunion, bool packed) {
        auto found = bodies.find(brace);
        if (found != bodies.end()) {
            return found->second;
        }
        // packed before the body or after it, however the body is reached.
        std::size_t keyword = brace;
        // Goes back to the struct or union keyword to look for attributes in front of the body. It
        // also stops after a ';' or '}', which cannot lie between the keyword and its body.
        while (keyword > 0 && brace - keyword < 64 && !c.is(keyword, "struct") &&
               !c.is(keyword, "union") && !c.is(keyword - 1, ";") && !c.is(keyword - 1, "}")) {
            --keyword;
        }
        for (std::size_t k = keyword; k < brace; ++k) {
            if ((c.is(k, "__attribute__") || c.is(k, "__attribute")) && c.is(k + 1, "(")) {
                packed = packed || attribute(k + 1, "packed");
            }
        }
        for (std::size_t k = c.match[brace] + 1;
             (c.is(k, "__attribute__") || c.is(k, "__attribute")) && c.is(k + 1, "(");
             k = c.match[k + 1] + 1) {
            packed = packed || attribute(k + 1, "packed");
        }
        // The record, its type and its entry in `bodies` exist before any member is read. A member
        // such as `struct node *next` inside struct node then finds the unfinished record by its
        // body instead of reading the body again for ever.
        m.records.push_back(crecord{});
        m.members.emplace_back();
        const int id = static_cast<int>(m.records.size()) - 1;
        m.records[static_cast<std::size_t>(id)].isunion = isunion;
        ctype t;
        t.what = typekind::record;
        t.record = id;
        const int type = make(t);
        bodies.emplace(brace, type);
        const deeper level(depth);
        // Nested too deep: the type stands, but the record gets no members and no layout.
        if (level.toodeep()) {
            return type;
        }
        // Members are collected aside and moved into the record at the end, because reading a
        // member's type can add further records to m.records.
        std::vector<cmember> members;
        std::vector<int> widths;  // a bit-field's width, or -1
        const std::size_t close = c.match[brace];
        bool complete = true;
        std::size_t j = brace + 1;
        while (j < close) {
            if (c.is(j, ";")) {
                ++j;
                continue;
            }
            if (c.is(j, "_Static_assert")) {
                j = skipto(j, close);
                continue;
            }
            bool isextern = false;
            std::size_t after = j;
            const int base = specifiers(j, after, isextern);
            // No specifiers where a member should begin: the record is marked incomplete and
            // reading goes on after the next ';', so that one odd member does not lose the others.
            if (after == j) {
                complete = false;
                j = skipto(j, close);
                continue;
            }
            if (c.is(after, ";")) {
                // A type followed at once by ';' is kept as a member with an empty name.
                // findmember() searches inside such members, and layout() gives them room.
                members.push_back({std::string_view(), base, -1});  // an unnamed struct or union
                widths.push_back(-1);
                j = after + 1;
                continue;
            }
            std::size_t k = after;
            while (k < close) {
                std::size_t name = notoken;
                std::size_t next = k;
                int mtype = declarator(k, base, name, next);
                int width = -1;
                if (c.is(next, ":")) {
                    const std::size_t end = assignmentend(c, next + 1);
                    std::int64_t bits = 0;
                    // -1 stands for no bit-field and -2 for a bit-field whose width cannot be
                    // told; layout() stops giving offsets at the latter.
                    width = fold(next + 1, end, bits) && bits >= 0 && bits <= 64
                                ? static_cast<int>(bits)
                                : -2;
                    // The mark goes on a copy of the type, so the same int elsewhere stays
                    // unmarked. It is what makes promoted() turn the member into an int.
                    if (mtype >= 0) {
                        ctype bt = m.types[static_cast<std::size_t>(mtype)];
                        bt.bitfield = true;
                        mtype = make(bt);
                    }
                    next = end;
                }
                // The declarator took no token, so another turn would stand still; the rest of
                // this member is skipped.
                if (next == k) {
                    complete = false;
                    break;
                }
                members.push_back({name == notoken ? std::string_view() : c.at(name), mtype, -1});
                widths.push_back(width);
                k = next;
                if (c.is(k, ",")) {
                    ++k;
                    continue;
                }
                break;
            }
            j = skipto(k, close);
        }
        // The layout is made from the local lists and writes size and alignment into the record.
        // The reference below is taken after the reading is over, when no further record is added.
        layout(id, members, widths, isunion, packed);
        crecord &r = m.records[static_cast<std::size_t>(id)];
        r.complete = complete;
        r.members = std::move(members);
        // One unset value for each member. The analysis copies this shape and indexes it with the
        // member numbers stored in the nodes.
        m.members[static_cast<std::size_t>(id)].assign(r.members.size(), cvalue{});
        return type;
    }

    // The token after the ';' that ends what starts at j, within a body.
    std::size_t skipto(std::size_t j, std::size_t close) const {
        while (j < close && !c.is(j, ";")) {
            // Jumps over bracketed groups as a whole, so the semicolons inside a nested struct
            // body do not end the member.
            j = c.is(j, "(") || c.is(j, "[") || c.is(j, "{") ? c.match[j] + 1 : j + 1;
        }
        return j + 1;
    }

    // The members' offsets, the record's size and alignment, as GCC lays
    // them out for the ARM EABI.
    void layout(int id, std::vector<cmember> &members, const std::vector<int> &widths, bool isunion,
                bool packed) {
        // Keeps a running position in bits, so that plain members and bit-fields share one count.
        // `char c; int i;` puts c at bit 0, rounds byte 1 up to 4 for i, and ends at bit 64, a
        // size of 8.
        long long bit = 0;  // the next free bit
        long long size = 0;
        long long align = 1;
        bool known = true;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const long long msize = sizeoftype(m, members[k].type);
            const long long malign = packed ? 1 : alignment(members[k].type);
            // A size that cannot be told makes the offsets of this member and all after it
            // unknown. The exception is an array of unknown length in last place, a flexible array
            // member, which gets an offset and adds no size.
            if (!known || malign <= 0 ||
                (msize < 0 &&
                 !(k + 1 == members.size() && at(members[k].type).what == typekind::array))) {
                known = false;
                members[k].offset = -1;
                continue;
            }
            const int width = widths[k];
            if (width == -2) {
                known = false;
                members[k].offset = -1;
                continue;
            }
            // Each member of a union starts at 0, and the union is as large as its largest member
            // before the rounding at the end.
            if (isunion) {
                members[k].offset = 0;
                size = std::max(size, std::max(0ll, msize));
                align = std::max(align, malign);
                continue;
            }
            if (width >= 0) {
                const long long container = msize * 8;
                // A bit-field of width 0 takes no room: it closes the current container, so that
                // the next member starts in a new one.
                if (width == 0) {
                    bit = (bit + container - 1) / container * container;
                    continue;
                }
                if (container <= 0 || width > container) {
                    known = false;
                    members[k].offset = -1;
                    continue;
                }
                // A bit-field may not cross the border of its container unless the record is
                // packed. With `int a:20; int b:20;` b would cover bits 20 to 39 and touch
                // containers 0 and 1, so it moves to bit 32, and the record ends at bit 52: 7
                // bytes, rounded up to 8.
                if (!packed && bit / container != (bit + width - 1) / container) {
                    bit = (bit + container - 1) / container * container;
                }
                // The offset is the byte that holds the field's first bit; the position within
                // that byte is not kept.
                members[k].offset = bit / 8;
                bit += width;
                align = std::max(align, malign);
                continue;
            }
            long long byte = (bit + 7) / 8;
            byte = (byte + malign - 1) / malign * malign;
            members[k].offset = byte;
            bit = (byte + std::max(0ll, msize)) * 8;
            align = std::max(align, malign);
        }
        if (!isunion) {
            size = (bit + 7) / 8;
        }
        crecord &r = m.records[static_cast<std::size_t>(id)];
        r.align = align;
        // Rounds the size up to the alignment, so that elements of an array of this record stay
        // aligned. An unknown layout is stored as size -1, which sizeoftype() and alignment() pass
        // on to whatever contains it.
        r.size = known ? (size + align - 1) / align * align : -1;
    }

    // A scalar aligns to its own size, 8 bytes for `long long` and double included, and an array
    // aligns like its element. A result of -1 makes layout() give up on the offsets.
    long long alignment(int type) const {
        const ctype &t = at(type);
        switch (t.what) {
            case typekind::integer:
            case typekind::floating:
                return t.bytes;
            case typekind::pointer:
                return 4;
            case typekind::array:
                return alignment(t.of);
            case typekind::record:
                return m.records[static_cast<std::size_t>(t.record)].size < 0
                           ? -1
                           : m.records[static_cast<std::size_t>(t.record)].align;
            default:
                return -1;
        }
    }

    // The integer constant expression of tokens [begin, end).
    bool fold(std::size_t begin, std::size_t end, std::int64_t &value) {
        // Parses the tokens and asks the evaluator, so array lengths, bit-field widths and enum
        // values may use casts, sizeof and enum constants. While the declarations are being read,
        // variables have no values yet, so an expression that depends on one does not fold.
        // `value` is written on success alone, which enumbody() relies on.
        const int n = parse(begin, end, false);
        if (n < 0) {
            return false;
        }
        const cvalue v = valueof(m, n);
        const ctype &t = at(m.nodes[static_cast<std::size_t>(n)].type);
        if (v.what != cvalue::kind::constant || t.what != typekind::integer) {
            return false;
        }
        value = signedbits(v.bits);
        return true;
    }

    // --- expressions ---

    int add(cnode n) {
        // Appends a node and sets the parent of its children, which must have been added before
        // it. Going from a node to its parent is how outside() climbs.
        m.nodes.push_back(n);
        const int id = static_cast<int>(m.nodes.size()) - 1;
        for (int child : {n.a, n.b, n.c}) {
            // In a member node b and c are the numbers of a record and of a member in it, not
            // nodes: treating them as children would give some unrelated node a wrong parent.
            if (child >= 0 && n.what != nodekind::member) {
                m.nodes[static_cast<std::size_t>(child)].parent = id;
            }
        }
        if (n.what == nodekind::member && n.a >= 0) {
            m.nodes[static_cast<std::size_t>(n.a)].parent = id;
        }
        for (std::uint32_t k = 0; k < n.nargs; ++k) {
            m.nodes[static_cast<std::size_t>(m.args[n.args + k])].parent = id;
        }
        return id;
    }

    int typeof_(int n) const { return n < 0 ? -1 : m.nodes[static_cast<std::size_t>(n)].type; }

    // The integer promotions.
    int promoted(int type) {
        const ctype &t = at(type);
        if (t.what == typekind::integer && (t.bytes < 4 || t.bitfield)) {
            return plainint();
        }
        return t.what == typekind::integer ? unqualified(type) : -1;
    }

    // The usual arithmetic conversions.
    int common(int x, int y) {
        const ctype &a = at(x);
        const ctype &b = at(y);
        // If either side is floating, the result is the wider of the floating operands; an integer
        // beside it counts as 0 bytes here and so does not widen it.
        if (a.what == typekind::floating || b.what == typekind::floating) {
            ctype t;
            t.what = typekind::floating;
            t.bytes = std::max(a.what == typekind::floating ? a.bytes : 0,
                               b.what == typekind::floating ? b.bytes : 0);
            return make(t);
        }
        if (a.what != typekind::integer || b.what != typekind::integer) {
            return -1;
        }
        const ctype &p = at(promoted(x));
        const ctype &q = at(promoted(y));
        // With an 8-byte operand the result is unsigned only if an 8-byte side is: `long long`
        // with `unsigned int` stays signed. With two 4-byte sides, one unsigned side is enough, so
        // int with unsigned gives unsigned, while two unsigned chars are promoted and give int.
        if (p.bytes == 8 || q.bytes == 8) {
            const bool u = (p.bytes == 8 && !p.issigned) || (q.bytes == 8 && !q.issigned);
            return integer(8, !u);
        }
        return integer(4, p.issigned && q.issigned);
    }

    // Parses tokens [begin, end) as an expression (or, with `list`, an
    // initialiser): its node, or -1 when the tokens are not one.
    int parse(std::size_t begin, std::size_t end, bool list, bool table = false);

    void statements(std::size_t i, std::size_t end);
    std::size_t statement(std::size_t i, std::size_t end);
    // Parses a full expression and records it if all of it was read. The roots are where
    // readmodel() starts to mark live nodes, so an expression that failed takes no part in the
    // analysis.
    void root(std::size_t begin, std::size_t end) {
        if (begin < end) {
            const int n = parse(begin, end, false);
            if (n >= 0) {
                m.roots.push_back(n);
            }
        }
    }
};

// A recursive-descent parser over the tokens from pos up to end. Bracketed parts are read by a
// parser of their own that ends at the closing bracket, so a stray token inside cannot lead the
// outer one astray. A failure is sticky: `failed` stays set, and the callers return -1 without
// adding further nodes of their own.
struct parser {
    reader &r;
    const ctext &c;
    std::size_t pos;
    std::size_t end;
    int &depth;  // the reader's: one bound on all nesting, statements and expressions
    bool failed = false;
    // Reading the initialiser of a table of numbers (arrays of integers or
    // floating types): a list of numbers only is kept as its tokens.
    bool table = false;

    // Checks the kind of the token besides its text, and does not look past `end`, which may lie
    // in the middle of the file.
    bool punct(std::string_view p) const {
        return pos < end && c.tokens[pos].what == kind::punct && c.at(pos) == p;
    }
    bool take(std::string_view p) {
        if (punct(p)) {
            ++pos;
            return true;
        }
        return false;
    }
    int fail() {
        failed = true;
        return -1;
    }
    // The node's last token is the one before pos, so it must be made after its operands and
    // closing tokens have been consumed.
    int node(nodekind what, std::size_t first, int a = -1, int b = -1, int cc = -1,
             std::size_t op = notoken) {
        cnode n;
        n.what = what;
        n.first = first;
        n.last = pos - 1;
        n.a = a;
        n.b = b;
        n.c = cc;
        n.op = op;
        return r.add(n);
    }
    // Accepts -1, so that it can be wrapped around a call that may have failed.
    int settype(int n, int type) {
        if (n >= 0) {
            r.m.nodes[static_cast<std::size_t>(n)].type = type;
        }
        return n;
    }
    // The type an operand has as a value: arrays and functions decay.
    int decayed(int n) {
        const int t = r.typeof_(n);
        const ctype &k = r.at(t);
        if (k.what == typekind::array) {
            return r.pointerto(k.of);
        }
        if (k.what == typekind::function) {
            return r.pointerto(t);
        }
        return t;
    }

    int expression() {
        const std::size_t first = pos;
        int left = assignment();
        while (!failed && take(",")) {
            const std::size_t op = pos - 1;
            const int right = assignment();
            if (failed) {
                return -1;
            }
            // The comma operator has the value and type of its right side. The loop builds `a, b,
            // c` as (a, b), c.
            left = settype(node(nodekind::comma, first, left, right, -1, op), r.typeof_(right));
        }
        return failed ? -1 : left;
    }

    static bool assignop(std::string_view t) {
        return t == "=" || t == "+=" || t == "-=" || t == "*=" || t == "/=" || t == "%=" ||
               t == "&=" || t == "^=" || t == "|=" || t == "<<=" || t == ">>=";
    }

    int assignment() {
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return fail();
        }
        const std::size_t first = pos;
        // The left side is read as a conditional expression, whether it can be assigned to or not.
        // The recursion on the right makes `a = b = c` group as a = (b = c).
        const int left = conditional();
        if (failed) {
            return -1;
        }
        if (pos < end && c.tokens[pos].what == kind::punct && assignop(c.at(pos))) {
            const std::size_t op = pos++;
            const int right = assignment();
            if (failed) {
                return -1;
            }
            // An assignment's value has the type of the left side without its qualifiers: the
            // result of storing to a volatile register is itself not volatile.
            return settype(node(nodekind::assign, first, left, right, -1, op),
                           r.unqualified(r.typeof_(left)));
        }
        return left;
    }

    int conditional() {
        const std::size_t first = pos;
        const int test = binary(1);
        if (failed || !punct("?")) {
            return test;
        }
        const std::size_t op = pos++;
        int yes = -1;
        // GNU's `a ?: b` leaves out the middle. The node then has b = -1, and the test supplies
        // both the value and the type; the evaluator treats it the same way.
        if (!punct(":")) {
            yes = expression();
        }
        if (failed || !take(":")) {
            return fail();
        }
        const int no = conditional();
        if (failed) {
            return -1;
        }
        int type = decayed(yes >= 0 ? yes : test);
        const int other = decayed(no);
        const ctype &a = r.at(type);
        const ctype &b = r.at(other);
        if ((a.what == typekind::integer || a.what == typekind::floating) &&
            (b.what == typekind::integer || b.what == typekind::floating)) {
            type = r.common(type, other);
        } else if (a.what != typekind::pointer && b.what == typekind::pointer) {
            type = other;
        }
        return settype(node(nodekind::conditional, first, test, yes, no, op), type);
    }

    int binary(int minimum) {
        const std::size_t first = pos;
        // Precedence climbing: an operator is taken if it binds at least as tightly as `minimum`,
        // and its right side must bind more tightly still. `a - b - c` therefore groups to the
        // left, and in `1 + 2 * 3` the right side of + takes the whole product. A level of 0 is no
        // binary operator and ends the expression.
        int left = castexpr();
        while (!failed && pos < end && c.tokens[pos].what == kind::punct) {
            const std::string_view op = c.at(pos);
            const int level = binaryprecedence(op);
            if (level == 0 || level < minimum) {
                break;
            }
            const std::size_t at = pos++;
            const int right = binary(level + 1);
            if (failed) {
                return -1;
            }
            left = settype(node(nodekind::binary, first, left, right, -1, at),
                           binarytype(op, left, right));
        }
        return failed ? -1 : left;
    }

    int binarytype(std::string_view op, int left, int right) {
        const int a = decayed(left);
        const int b = decayed(right);
        const ctype &x = r.at(a);
        const ctype &y = r.at(b);
        if (op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=" ||
            op == "&&" || op == "||") {
            return r.plainint();
        }
        if (op == "<<" || op == ">>") {
            // A shift has the promoted type of its left side alone; the type of the count plays no
            // part.
            return r.promoted(a);
        }
        if (op == "+" && x.what == typekind::pointer && y.what == typekind::integer) {
            return r.unqualified(a);
        }
        if (op == "+" && y.what == typekind::pointer && x.what == typekind::integer) {
            return r.unqualified(b);
        }
        if (op == "-" && x.what == typekind::pointer) {
            // A pointer minus a pointer is an int, and a pointer minus an integer is the pointer.
            // The remaining cases fall through to the arithmetic conversions.
            return y.what == typekind::pointer ? r.plainint() : r.unqualified(a);
        }
        return r.common(a, b);
    }

    int castexpr() {
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return fail();
        }
        // A '(' before a type begins a cast or a compound literal; before anything else it is left
        // to primary().
        if (punct("(") && (typestart(c, r.s, pos + 1) || c.is(pos + 1, "__attribute__"))) {
            const std::size_t first = pos;
            const std::size_t close = c.match[pos];
            if (close == notoken || close >= end) {
                return fail();
            }
            const int type = r.typename_(pos);
            pos = close + 1;
            // A brace after the type makes it an object, `(int[]){1, 2}`, not a cast. Postfix
            // operators may follow it, so it goes on in postfix() rather than returning at once.
            if (punct("{")) {
                const int list = initialiser();
                if (failed) {
                    return -1;
                }
                const int n = settype(node(nodekind::compound, first, list), type);
                return postfix(n, first);
            }
            const int operand = castexpr();
            if (failed) {
                return -1;
            }
            return settype(node(nodekind::cast, first, operand, -1, -1, first), type);
        }
        return unaryexpr();
    }

    int unaryexpr() {
        const reader::deeper level(depth);
        if (level.toodeep() || pos >= end) {
            return fail();
        }
        const std::size_t first = pos;
        const std::string_view t = c.at(pos);
        if (c.tokens[pos].what == kind::punct &&
            (t == "*" || t == "&" || t == "+" || t == "-" || t == "~" || t == "!" || t == "++" ||
             t == "--" || t == "&&")) {
            ++pos;
            // `&&label` is GNU's address of a label. The name is stepped over without being looked
            // up, since it names no object, and the node has no type.
            if (t == "&&") {  // a label's address
                if (!c.name(pos)) {
                    return fail();
                }
                ++pos;
                return node(nodekind::unknown, first);
            }
            // ++ and -- take a unary expression, the other operators a cast as well: `*(u16 *)p`
            // depends on it.
            const int operand = (t == "++" || t == "--") ? unaryexpr() : castexpr();
            if (failed) {
                return -1;
            }
            int type = -1;
            const int ot = r.typeof_(operand);
            if (t == "*") {
                // Decaying first makes `*t` work for an array and `*f` for a function. An operand
                // that is no pointer leaves the type unknown.
                const ctype &k = r.at(decayed(operand));
                type = k.what == typekind::pointer ? k.of : -1;
            } else if (t == "&") {
                type = ot < 0 ? -1 : r.pointerto(ot);
            } else if (t == "!") {
                type = r.plainint();
            } else if (t == "++" || t == "--") {
                type = r.unqualified(ot);
            } else {
                type = r.at(ot).what == typekind::floating ? r.unqualified(ot) : r.promoted(ot);
            }
            return settype(node(nodekind::unary, first, operand, -1, -1, first), type);
        }
        if (t == "sizeof" || t == "_Alignof" || t == "__alignof__" || t == "__alignof") {
            ++pos;
            if (punct("(") && typestart(c, r.s, pos + 1)) {
                const std::size_t close = c.match[pos];
                if (close == notoken || close >= end) {
                    return fail();
                }
                const int type = r.typename_(pos);
                pos = close + 1;
                if (punct("{")) {  // sizeof a compound literal
                    const int list = initialiser();
                    if (failed) {
                        return -1;
                    }
                    // The literal gets its own node starting at its bracket, and the operator is
                    // applied to it as to any other operand.
                    const int lit = settype(node(nodekind::compound, first + 1, list), type);
                    return settype(node(nodekind::unary, first, lit, -1, -1, first),
                                   r.integer(4, false));
                }
                const int n = settype(node(nodekind::sizeoftype, first, -1, -1, -1, first),
                                      r.integer(4, false));
                // A type operand is no node, so its id is stored in the `offset` field, where the
                // evaluator picks it up again.
                r.m.nodes[static_cast<std::size_t>(n)].offset = type;
                return n;
            }
            const int operand = unaryexpr();
            if (failed) {
                return -1;
            }
            return settype(node(nodekind::unary, first, operand, -1, -1, first),
                           r.integer(4, false));
        }
        if (t == "__extension__" || t == "__real__" || t == "__imag__" || t == "__real" ||
            t == "__imag") {
            ++pos;
            const int operand = castexpr();
            if (failed) {
                return -1;
            }
            // __extension__ only silences warnings, so its operand stands for the whole. The real
            // and imaginary parts of a complex number are not modelled and give an untyped node.
            if (t == "__extension__") {
                return operand;
            }
            return node(nodekind::unknown, first, operand);
        }
        return postfix(primary(), first);
    }

    int postfix(int n, std::size_t first) {
        while (!failed && n >= 0 && pos < end) {
            if (punct("[")) {
                const std::size_t open = pos;
                const std::size_t close = c.match[pos];
                if (close == notoken || close >= end) {
                    return fail();
                }
                // The subscript must fill the brackets exactly: if the inner parser stops before
                // the closing one, the whole expression fails.
                parser inner{r, c, pos + 1, close, depth};
                const int index = inner.expression();
                if (inner.failed || inner.pos != close) {
                    return fail();
                }
                pos = close + 1;
                int type = -1;
                const ctype &a = r.at(decayed(n));
                const ctype &b = r.at(decayed(index));
                // C allows the pointer on either side, `t[i]` or `i[t]`, so the element type comes
                // from whichever operand decays to one.
                if (a.what == typekind::pointer) {
                    type = a.of;
                } else if (b.what == typekind::pointer) {
                    type = b.of;
                }
                n = settype(node(nodekind::index, first, n, index, -1, open), type);
            } else if (punct("(")) {
                const std::size_t open = pos;
                const std::size_t close = c.match[pos];
                if (close == notoken || close >= end) {
                    return fail();
                }
                std::vector<int> arguments;
                std::size_t k = pos + 1;
                while (k < close) {
                    // Arguments are cut at the commas of this level first, and each is parsed
                    // within its own range. A comma inside nested brackets belongs to that
                    // argument.
                    const std::size_t argend = assignmentend(c, k);
                    parser inner{r, c, k, argend, depth};
                    const int arg = inner.assignment();
                    if (inner.failed || inner.pos != argend) {
                        return fail();
                    }
                    arguments.push_back(arg);
                    k = argend + 1;
                }
                pos = close + 1;
                cnode call;
                call.what = nodekind::call;
                call.first = first;
                call.last = close;
                call.op = open;
                call.a = n;
                // Taken after all arguments have been parsed. A call nested in an argument appends
                // its own arguments to the same table, so an index taken earlier would point at
                // those, and this call's arguments would not lie in one run.
                call.args = static_cast<std::uint32_t>(r.m.args.size());
                call.nargs = static_cast<std::uint32_t>(arguments.size());
                r.m.args.insert(r.m.args.end(), arguments.begin(), arguments.end());
                const ctype &f = r.at(r.typeof_(n));
                // A call goes through a function or through a pointer to one; both lead to the
                // type returned.
                const ctype &g = f.what == typekind::pointer ? r.at(f.of) : f;
                call.type = g.what == typekind::function ? g.of : -1;
                n = r.add(call);
            } else if (punct(".") || punct("->")) {
                const std::size_t op = pos;
                ++pos;
                if (!(pos < end && c.word(pos))) {
                    return fail();
                }
                ++pos;
                cnode mem;
                mem.what = nodekind::member;
                mem.first = first;
                mem.last = pos - 1;
                mem.op = op;
                mem.a = n;
                int recordtype = r.typeof_(n);
                // A member of a volatile or const object is volatile or const as well. For `->`
                // the qualifiers come from the type pointed to, not from those of the pointer.
                bool isvolatile = r.at(recordtype).isvolatile;
                bool isconst = r.at(recordtype).isconst;
                if (c.is(op, "->")) {
                    const ctype &p = r.at(decayed(n));
                    recordtype = p.what == typekind::pointer ? p.of : -1;
                    isvolatile = r.at(recordtype).isvolatile;
                    isconst = r.at(recordtype).isconst;
                }
                const ctype &rt = r.at(recordtype);
                if (rt.what == typekind::record) {
                    long long offset = 0;
                    int record = rt.record;
                    int index = -1;
                    int type = -1;
                    // Without a match the node is still added, with its type and member unknown. A
                    // store through it is then noted by the member's name alone, in
                    // analysis::slot().
                    if (findmember(rt.record, c.at(op + 1), offset, record, index, type)) {
                        mem.b = record;
                        mem.c = index;
                        mem.offset = offset;
                        mem.type = r.qualified(type, isconst, isvolatile);
                    }
                }
                n = r.add(mem);
            } else if (punct("++") || punct("--")) {
                const std::size_t op = pos++;
                n = settype(node(nodekind::postfix, first, n, -1, -1, op),
                            r.unqualified(r.typeof_(n)));
            } else {
                break;
            }
        }
        return failed ? -1 : n;
    }

    // The member `name` of the record, in it or in an unnamed struct or
    // union inside: the record that holds it, its index there, its type and
    // its offset from the start of the first record.
    bool findmember(int record, std::string_view name, long long &offset, int &holder, int &index,
                    int &type) {
        const deeper guard(depth);
        if (guard.toodeep() || record < 0) {
            return false;
        }
        const crecord &rec = r.m.records[static_cast<std::size_t>(record)];
        for (std::size_t k = 0; k < rec.members.size(); ++k) {
            const cmember &mem = rec.members[k];
            if (!mem.name.empty() && mem.name == name) {
                // An offset of -1 means unknown and spreads: once a part of the path has no known
                // place, the sum has none.
                offset = offset < 0 || mem.offset < 0 ? -1 : offset + mem.offset;
                holder = record;
                index = static_cast<int>(k);
                type = mem.type;
                return true;
            }
            if (mem.name.empty() && r.at(mem.type).what == typekind::record) {
                // Works on its own copy of the offset, so that a search that fails inside one
                // unnamed member does not disturb the next. A name found two levels down has the
                // offsets of the unnamed members added to its own.
                long long inner = offset < 0 || mem.offset < 0 ? -1 : offset + mem.offset;
                if (findmember(r.at(mem.type).record, name, inner, holder, index, type)) {
                    offset = inner;
                    return true;
                }
            }
        }
        return false;
    }
    using deeper = reader::deeper;

    int primary() {
        if (pos >= end) {
            return fail();
        }
        const std::size_t first = pos;
        const token &t = c.tokens[pos];
        if (t.what == kind::number) {
            ++pos;
            int type = -1;
            std::uint64_t bits = 0;
            const int n = node(nodekind::number, first);
            if (integerconstant(c.at(first), bits, type)) {
                settype(n, type);
            } else {
                ctype f;
                f.what = typekind::floating;
                const std::string_view w = c.at(first);
                // Not an integer, so a floating constant: `1.5f` has 4 bytes and `1.5` has 8.
                f.bytes = (w.back() == 'f' || w.back() == 'F') ? 4 : 8;
                settype(n, r.make(f));
            }
            return n;
        }
        if (t.what == kind::literal) {
            // The closing quote tells a string from a character constant, whatever prefix stands
            // in front.
            const bool string = c.text[t.end - 1] == '"';
            // Neighbouring strings are one string in C, so they become one node.
            while (pos < end && c.tokens[pos].what == kind::literal) {
                ++pos;
            }
            // A string is an array of unsigned char of unknown length: the literal is not
            // measured, and sizeof of it stays unknown. A character constant is an int.
            return settype(node(nodekind::literal, first),
                           string ? r.arrayof(r.integer(1, false), -1) : r.plainint());
        }
        if (t.what == kind::word) {
            const std::string_view w = c.at(pos);
            if (w == "__builtin_offsetof" || w == "__builtin_va_arg" ||
                w == "__builtin_types_compatible_p" || w == "_Generic" ||
                w == "__builtin_convertvector" || w == "__builtin_shufflevector" ||
                w == "__builtin_bit_cast") {
                if (!c.is(pos + 1, "(") || c.match[pos + 1] >= end) {
                    return fail();
                }
                // The arguments of these builtins may be types, which the expression parser does
                // not take, so the group is skipped as a whole and just the result's type is
                // given, where it is known.
                pos = c.match[pos + 1] + 1;
                return settype(node(nodekind::unknown, first),
                               w == "__builtin_types_compatible_p" || w == "__builtin_offsetof"
                                   ? r.integer(4, w == "__builtin_types_compatible_p")
                                   : -1);
            }
            if (iskeyword(w)) {
                return fail();
            }
            ++pos;
            const int n = node(nodekind::name, first);
            const int d = r.s.bind[first];
            if (d >= 0) {
                const declaration &decl = r.s.decls[static_cast<std::size_t>(d)];
                // A typedef name here means that the text is no expression, and failing tells the
                // caller so.
                if (decl.what == ::declared::typedefname) {
                    return fail();
                }
                settype(n, r.declared(d));
            } else if (punct("(")) {
                // Called without a declaration: `int name()`, as GCC 3 took it.
                settype(n, r.functionreturning(r.plainint()));
            }
            return n;
        }
        if (punct("(")) {
            const std::size_t close = c.match[pos];
            if (close == notoken || close >= end) {
                return fail();
            }
            if (c.is(pos + 1, "{") && c.match[pos + 1] + 1 == close) {
                // GNU's `({ ... })`: the statements inside are read as those of a body, and their
                // expressions become roots of their own. The node itself has no value and no type.
                r.statements(pos + 2, c.match[pos + 1]);
                pos = close + 1;
                return node(nodekind::statement, first);
            }
            parser inner{r, c, pos + 1, close, depth};
            const int e = inner.expression();
            if (inner.failed || inner.pos != close) {
                return fail();
            }
            pos = close + 1;
            // Brackets keep a node so that token ranges stay exact; inside() and outside() step
            // over them where they do not matter.
            return settype(node(nodekind::paren, first, e), r.typeof_(e));
        }
        return fail();
    }

    // An initialiser: a brace list (with designators) or an expression.
    int initialiser() {
        if (!punct("{")) {
            return assignment();
        }
        const std::size_t first = pos;
        const std::size_t close = c.match[pos];
        if (close == notoken || close >= end) {
            return fail();
        }
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return fail();
        }
        if (table) {
            // Numbers and commas only: no node for each.
            bool numbers = close > pos + 1;
            for (std::size_t t = pos + 1; t < close && numbers; ++t) {
                // Counted from the brace, odd places must be numbers and even ones commas, so `{1,
                // 2, 3}` passes, with or without a comma at the end. A minus sign or a name sends
                // the list down the ordinary path.
                numbers = (t - pos) % 2 == 1 ? c.tokens[t].what == kind::number : c.is(t, ",");
            }
            // Such a list is one node whose elements stay tokens between first and last. A table
            // of thousands of numbers costs one node, and analysis::initialise() reads the numbers
            // from the text.
            if (numbers) {
                pos = close + 1;
                cnode l;
                l.what = nodekind::list;
                l.numbers = true;
                l.first = first;
                l.last = close;
                l.args = static_cast<std::uint32_t>(r.m.args.size());
                return r.add(l);
            }
        }
        std::vector<int> elements;
        std::size_t k = pos + 1;
        while (k < close) {
            std::size_t itemend = k;
            // The element's end: the next ',' at this depth.
            while (itemend < close && !c.is(itemend, ",")) {
                itemend = c.is(itemend, "(") || c.is(itemend, "[") || c.is(itemend, "{")
                              ? c.match[itemend] + 1
                              : itemend + 1;
            }
            std::size_t value = k;
            // Designators: .m, [n], [a ... b], and GNU's `m:`.
            while (c.is(value, ".") || c.is(value, "[")) {
                // `.m` takes two tokens and `[n]` its bracketed group; the loop passes over chains
                // such as `.m[1].n`. The `=` behind them is stepped over separately.
                value = c.is(value, ".") ? value + 2 : c.match[value] + 1;
            }
            bool designated = value != k;
            if (designated && c.is(value, "=")) {
                ++value;
            } else if (!designated && c.name(k) && c.is(k + 1, ":")) {
                value = k + 2;
                designated = true;
            }
            // Rows of a table are checked for plain numbers in turn; behind a designator the flag
            // is dropped and the value is read in the ordinary way.
            parser inner{r, c, value, itemend, depth, false, table && !designated};
            // A lone number (most of a table's elements) is read straight.
            const int element = value + 1 == itemend && c.tokens[value].what == kind::number
                                    ? inner.primary()
                                    : inner.initialiser();
            if (inner.failed || inner.pos != itemend) {
                return fail();
            }
            if (designated) {
                // Wraps the value and remembers where the designators start, so that
                // designatedmember() can read the name from the tokens later.
                cnode d;
                d.what = nodekind::designated;
                d.first = k;
                d.last = itemend - 1;
                d.op = k;
                d.a = element;
                d.type = r.typeof_(element);
                elements.push_back(r.add(d));
            } else {
                elements.push_back(element);
            }
            k = itemend + 1;
        }
        pos = close + 1;
        cnode l;
        l.what = nodekind::list;
        l.first = first;
        l.last = close;
        // The start is taken after the elements, as for a call's arguments: nested lists append
        // theirs to the same table first.
        l.args = static_cast<std::uint32_t>(r.m.args.size());
        l.nargs = static_cast<std::uint32_t>(elements.size());
        r.m.args.insert(r.m.args.end(), elements.begin(), elements.end());
        return r.add(l);
    }

    bool integerconstant(std::string_view w, std::uint64_t &bits, int &type) {
        int bytes = 0;
        bool issigned = false;
        if (!readinteger(w, bits, bytes, issigned)) {
            return false;
        }
        type = r.integer(bytes, issigned);
        return true;
    }
};

int reader::parse(std::size_t begin, std::size_t end, bool list, bool table) {
    // An empty range is no expression. Callers use this for `for (;;)` or `[]` without testing for
    // it themselves.
    if (begin >= end || end > c.size()) {
        return -1;
    }
    parser p{*this, c, begin, end, depth, false, table};
    const int n = list ? p.initialiser() : p.expression();
    // Tokens left over mean that the text was not fully understood, so the result is -1. Nodes
    // added on the way stay in m.nodes, but no root leads to them.
    return p.failed || p.pos != end ? -1 : n;
}

void reader::statements(std::size_t i, std::size_t end) {
    const deeper level(depth);
    if (level.toodeep()) {
        return;
    }
    while (i < end) {
        const std::size_t next = statement(i, end);
        // Takes at least one step, even if statement() gave back its own start, so that odd text
        // cannot hold the loop in place.
        i = next > i ? next : i + 1;
    }
}

// One statement at token i; the token after it.
std::size_t reader::statement(std::size_t i, std::size_t end) {
    const deeper level(depth);
    if (level.toodeep() || i >= end) {
        return end;
    }
    const std::string_view w = c.at(i);
    // Finds the ';' that ends a statement, jumping over bracketed groups; the semicolons of a
    // `for` header or of a block inside an expression are not seen.
    auto semicolon = [&](std::size_t j) {
        while (j < end && !c.is(j, ";")) {
            j = c.is(j, "(") || c.is(j, "[") || c.is(j, "{") ? c.match[j] + 1 : j + 1;
        }
        return j;
    };
    if (w == "{") {
        statements(i + 1, c.match[i]);
        return c.match[i] + 1;
    }
    if (w == ";") {
        return i + 1;
    }
    if (w == "__extension__") {
        return statement(i + 1, end);
    }
    if (w == "if" || w == "while" || w == "switch") {
        if (!c.is(i + 1, "(")) {
            return semicolon(i) + 1;
        }
        // The condition becomes a root of its own, between the brackets, and the body is read by
        // recursion. A `while` that closes a `do` does not come here: the `do` case takes it.
        root(i + 2, c.match[i + 1]);
        std::size_t next = statement(c.match[i + 1] + 1, end);
        if (w == "if" && c.is(next, "else")) {
            next = statement(next + 1, end);
        }
        return next;
    }
    if (w == "for") {
        if (!c.is(i + 1, "(")) {
            return semicolon(i) + 1;
        }
        const std::size_t close = c.match[i + 1];
        std::size_t j = i + 2;
        const bool declares = typestart(c, s, j) || (c.word(j) && storageword(c.at(j)));
        std::size_t first = j;
        while (first < close && !c.is(first, ";")) {
            first = c.is(first, "(") || c.is(first, "[") || c.is(first, "{") ? c.match[first] + 1
                                                                             : first + 1;
        }
        // A declaration in the header is left alone, because its initialiser is read with the
        // declarations; as an expression it would fail.
        if (!declares) {
            root(j, first);
        }
        std::size_t second = first + 1;
        while (second < close && !c.is(second, ";")) {
            second = c.is(second, "(") || c.is(second, "[") || c.is(second, "{")
                         ? c.match[second] + 1
                         : second + 1;
        }
        // The second and third parts are read only if a second ';' was found. Either may be empty,
        // which root() ignores.
        if (second < close) {
            root(first + 1, second);
            root(second + 1, close);
        }
        return statement(close + 1, end);
    }
    if (w == "do") {
        const std::size_t next = statement(i + 1, end);
        if (c.is(next, "while") && c.is(next + 1, "(")) {
            root(next + 2, c.match[next + 1]);
            return c.match[next + 1] + 1 + (c.is(c.match[next + 1] + 1, ";") ? 1 : 0);
        }
        return next;
    }
    if (w == "else") {
        return statement(i + 1, end);
    }
    if (w == "return") {
        const std::size_t j = semicolon(i + 1);
        const std::size_t before = m.roots.size();
        root(i + 1, j);
        // Linked to its function only if the expression was read, which shows in the list of roots
        // having grown. m.roots.back() is then the returned expression itself.
        if (m.roots.size() > before && s.function(i) >= 0) {
            m.returns.emplace_back(s.function(i), m.roots.back());
        }
        return j + 1;
    }
    if (w == "case") {
        std::size_t j = i + 1;
        // Goes to the label's colon and leaves the value unread; the statement after it is read on
        // the next turn.
        while (j < end && !c.is(j, ":")) {
            j = c.is(j, "(") ? c.match[j] + 1 : j + 1;
        }
        return j + 1;
    }
    if (w == "default" && c.is(i + 1, ":")) {
        return i + 2;
    }
    if (c.name(i) && c.is(i + 1, ":") && !typestart(c, s, i)) {
        return i + 2;  // a label
    }
    if (w == "goto" || w == "break" || w == "continue" || w == "__label__" ||
        w == "_Static_assert" || w == "asm" || w == "__asm__" || w == "__asm" ||
        typestart(c, s, i) || (c.word(i) && storageword(c.at(i))) ||
        ((w == "__attribute__" || w == "__attribute") && c.is(i + 1, "("))) {
        // Jumps, assembly and declarations: the declarations' initialisers
        // are read with the declarations.
        const std::size_t last = statementlast(c, i);
        // statementlast() knows where such a statement ends; the search for ';' serves when it
        // cannot tell or when the end lies outside the range.
        if (last != notoken && last < end) {
            return last + 1;
        }
        return semicolon(i) + 1;
    }
    const std::size_t j = semicolon(i);
    root(i, j);
    return j + 1;
}

}  // namespace

const ctype &typeat(const cmodel &m, int type) {
    return type < 0 || static_cast<std::size_t>(type) >= m.types.size()
               ? unknowntype
               : m.types[static_cast<std::size_t>(type)];
}

// The size on the target in bytes, or -1 when it is not known. Pointers have 4 bytes whatever the
// host has.
long long sizeoftype(const cmodel &m, int type) {
    const ctype &t = typeat(m, type);
    switch (t.what) {
        case typekind::integer:
        case typekind::floating:
            return t.bytes;
        case typekind::pointer:
            return 4;
        case typekind::plainvoid:
        case typekind::function:
            // GNU C steps a pointer to void or to a function by one byte, and the evaluator takes
            // its step from here.
            return 1;
        case typekind::array: {
            const long long element = sizeoftype(m, t.of);
            return element < 0 || t.count < 0 ? -1 : element * t.count;
        }
        case typekind::record:
            return m.records[static_cast<std::size_t>(t.record)].size;
        default:
            return -1;
    }
}

namespace {

// Computes what a node gives from the tables of the model, without changing them. During the
// analysis those tables hold the results of the previous round. Unset is passed upwards instead of
// being turned into other: it means "not known yet", and a later round may still fill it in.
struct evaluator {
    const cmodel &m;
    int depth = 0;

    const cnode &at(int n) const { return m.nodes[static_cast<std::size_t>(n)]; }
    const ctype &type(int n) const { return typeat(m, n < 0 ? -1 : at(n).type); }

    // The value converted to the type `to` from the type `from`.
    cvalue convert(cvalue v, const ctype &from, const ctype &to) const {
        // Neither has bits to convert.
        if (v.what == cvalue::kind::unset || v.what == cvalue::kind::other) {
            return v;
        }
        if (to.what == typekind::pointer) {
            v.bits = normal(v.bits, 4, false);
            return v;
        }
        const bool address = from.what == typekind::pointer || from.what == typekind::array ||
                             from.what == typekind::function;
        if (to.what != typekind::integer || (from.what != typekind::integer && !address)) {
            return other();
        }
        if (v.what == cvalue::kind::region) {
            // An address kept in a 4-byte integer still lies in its memory, so `(u32)p` is
            // followed. Cut to fewer bytes it no longer tells where it pointed.
            return to.bytes >= 4 ? v : other();
        }
        v.bits = normal(v.bits, to.bytes, to.issigned);
        return v;
    }

    // A step of `count` elements of `size` bytes from the pointer value p.
    static cvalue step(cvalue p, const cvalue &count, long long size, bool minus) {
        if (p.what == cvalue::kind::unset || count.what == cvalue::kind::unset) {
            return cvalue{};
        }
        if (p.what == cvalue::kind::other) {
            return p;
        }
        // Element 4 of a 2-byte type at 0x04000000 gives 0x04000008. A negative count is
        // sign-extended to 64 bits, so the product wraps, and cutting the sum to 4 bytes gives the
        // right lower address.
        if (p.what == cvalue::kind::constant && count.what == cvalue::kind::constant && size >= 0) {
            const std::uint64_t delta = count.bits * static_cast<std::uint64_t>(size);
            return constant(normal(minus ? p.bits - delta : p.bits + delta, 4, false));
        }
        // With an unknown count or element size the pointer is taken to stay in the memory of its
        // base, which is where an index into an object leads.
        return within(p.bits);
    }

    cvalue value(int n) {
        if (n < 0) {
            return other();
        }
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return other();
        }
        const cnode &k = at(n);
        const ctype &t = type(n);
        // An array used as a value is the address of its first element. Literals are left out,
        // since their address is not known.
        if (t.what == typekind::array && k.what != nodekind::literal) {
            return address(n);
        }
        switch (k.what) {
            case nodekind::number: {
                std::uint64_t bits = 0;
                int bytes = 0;
                bool issigned = false;
                if (t.what != typekind::integer ||
                    !readinteger(m.c->at(k.first), bits, bytes, issigned)) {
                    return other();
                }
                return constant(normal(bits, t.bytes, t.issigned));
            }
            case nodekind::name: {
                const int d = m.s->bind[k.first];
                if (d < 0) {
                    return other();
                }
                const declaration &decl = m.s->decls[static_cast<std::size_t>(d)];
                if (decl.what == declared::enumconstant) {
                    // A constant whose value did not fold is unknown for good, not merely unset:
                    // no later round will supply it.
                    return m.enumvalues[static_cast<std::size_t>(d)].what == cvalue::kind::unset
                               ? other()
                               : m.enumvalues[static_cast<std::size_t>(d)];
                }
                // A variable's value is what the analysis has joined for it. Before the analysis
                // starts the table is still empty, and each name gives other.
                if (decl.what != declared::object || t.what == typekind::function ||
                    static_cast<std::size_t>(d) >= m.variables.size()) {
                    return other();
                }
                return m.variables[static_cast<std::size_t>(d)];
            }
            case nodekind::paren:
                return value(k.a);
            case nodekind::cast:
                return convert(value(k.a), type(k.a), t);
            case nodekind::sizeoftype:
            case nodekind::unary: {
                const std::string_view op = m.c->at(k.op);
                if (op == "sizeof") {
                    // The operand of sizeof is used for its type and is not evaluated. A type
                    // operand has its id in `offset`.
                    const long long size = k.what == nodekind::sizeoftype
                                               ? sizeoftype(m, static_cast<int>(k.offset))
                                               : sizeoftype(m, at(k.a).type);
                    return size < 0 ? other() : constant(static_cast<std::uint64_t>(size));
                }
                if (op == "&") {
                    return address(k.a);
                }
                if (op == "*") {
                    return pointed(k.a);
                }
                if (op == "++" || op == "--" || k.what == nodekind::sizeoftype) {
                    return other();
                }
                if (op == "!") {
                    // `!` needs to know whether the value is zero, so a constant decides it, for
                    // integers and pointers alike. A region tells too little.
                    const cvalue operand = value(k.a);
                    if (operand.what == cvalue::kind::constant &&
                        (type(k.a).what == typekind::integer ||
                         type(k.a).what == typekind::pointer)) {
                        return constant(operand.bits == 0 ? 1 : 0);
                    }
                    return operand.what == cvalue::kind::unset ? operand : other();
                }
                // What is left is +, - and ~, computed in the promoted type: for a one-byte
                // operand holding 0, `~` gives -1, not 255.
                cvalue v = convert(value(k.a), type(k.a), t);
                if (v.what != cvalue::kind::constant) {
                    return v.what == cvalue::kind::unset ? v : other();
                }
                if (op == "-") {
                    v.bits = normal(0 - v.bits, t.bytes, t.issigned);
                } else if (op == "~") {
                    v.bits = normal(~v.bits, t.bytes, t.issigned);
                }
                return v;
            }
            case nodekind::binary:
                return binary(n);
            case nodekind::conditional: {
                const cvalue test = value(k.a);
                // A constant test leaves one branch to look at, so the other cannot blur the
                // result. For `a ?: b` the test itself is the value when it is not zero.
                if (test.what == cvalue::kind::constant) {
                    return test.bits != 0 ? (k.b >= 0 ? value(k.b) : test) : value(k.c);
                }
                if (test.what == cvalue::kind::unset) {
                    return test;
                }
                return join(k.b >= 0 ? value(k.b) : test, value(k.c));
            }
            case nodekind::comma:
                return value(k.b);
            case nodekind::assign:
                // A plain assignment gives the value as the left side stores it: 0x1FF assigned to
                // an unsigned char gives 0xFF.
                return m.c->at(k.op) == "=" ? convert(value(k.b), type(k.b), t) : other();
            case nodekind::index:
            case nodekind::member:
                return stored(n);
            case nodekind::call: {
                // What the function's returns give.
                const int d = calledfunction(m, n);
                if (d < 0 || static_cast<std::size_t>(d) >= m.returned.size() ||
                    m.returned[static_cast<std::size_t>(d)].what == cvalue::kind::unset) {
                    return other();
                }
                // Cut to the type that the function returns, since the value was joined from the
                // returned expressions in their own types.
                return convert(m.returned[static_cast<std::size_t>(d)], t, t);
            }
            default:
                return other();
        }
    }

    // What `*p` holds for pointer node p: what the variables that p points
    // to hold (`**pp` with `pp = &vc`), where that is a register's address
    // (no more is known of the memory the rest may point to).
    cvalue pointed(int p) {
        // holds is filled by the last pass of readmodel(), so during the analysis a value read
        // through a pointer is other, and afterwards the same call can tell more. Code that
        // compares results from both times must expect that.
        if (m.holds.empty()) {
            return other();
        }
        const std::vector<int> to = pointsto(m, p);
        cvalue v;
        for (int d : to) {
            if (m.s->decls[static_cast<std::size_t>(d)].what != declared::object ||
                static_cast<std::size_t>(d) >= m.variables.size()) {
                return other();
            }
            // Starts from unset, so an empty list of targets ends as other at the test below.
            v = join(v, m.variables[static_cast<std::size_t>(d)]);
        }
        const bool io = (v.what == cvalue::kind::constant || v.what == cvalue::kind::region) &&
                        region(v.bits) == memory::io;
        return io ? v : other();
    }

    // What the element or member that node n designates holds, by the
    // stores the file makes to it.
    cvalue stored(int n) {
        const cnode &k = at(n);
        if (k.what == nodekind::member) {
            if (k.b < 0 || k.c < 0) {
                return other();
            }
            // One slot serves a member in all objects of the record type: a store to `a.p` is also
            // seen when `b.p` is read. That loses precision but misses no object.
            return m.members[static_cast<std::size_t>(k.b)][static_cast<std::size_t>(k.c)];
        }
        const int base = inside(m, k.a);
        if (base >= 0 && at(base).what == nodekind::name) {
            const int d = m.s->bind[at(base).first];
            const typekind t = typeat(m, at(base).type).what;
            if (d >= 0 && static_cast<std::size_t>(d) < m.variables.size()) {
                // All elements of an array variable share the variable's slot, whatever the index.
                if (t == typekind::array) {
                    return m.variables[static_cast<std::size_t>(d)];
                }
                // For a pointer variable `pointees` tells what its elements hold, where the file
                // gives it compound literals to point to.
                if (t == typekind::pointer &&
                    m.pointees[static_cast<std::size_t>(d)].what != cvalue::kind::unset) {
                    return m.pointees[static_cast<std::size_t>(d)];
                }
            }
        }
        // An element of an array member, or of a row of an array of arrays.
        if (base >= 0 && (at(base).what == nodekind::member || at(base).what == nodekind::index) &&
            typeat(m, at(base).type).what == typekind::array) {
            return stored(base);
        }
        return other();
    }

    cvalue binary(int n) {
        const cnode &k = at(n);
        const std::string_view op = m.c->at(k.op);
        const ctype &t = type(n);
        const ctype &ta = type(k.a);
        const ctype &tb = type(k.b);
        cvalue a = value(k.a);
        cvalue b = value(k.b);
        // One side is not known yet, so the result is not either. Returning other here would fix a
        // poor answer in the first rounds, and joins do not lead back from it.
        if (a.what == cvalue::kind::unset || b.what == cvalue::kind::unset) {
            return cvalue{};
        }
        const bool pa = ta.what == typekind::pointer || ta.what == typekind::array;
        const bool pb = tb.what == typekind::pointer || tb.what == typekind::array;
        // Pointer arithmetic counts in elements, so the integer is scaled by the size of what the
        // pointer leads to.
        if ((op == "+" || op == "-") && pa && !pb) {
            const long long size = sizeoftype(m, ta.of);
            return step(a, b, size, op == "-");
        }
        if (op == "+" && pb && !pa) {
            return step(b, a, sizeoftype(m, tb.of), false);
        }
        // Differences and comparisons of addresses are not computed.
        if (pa || pb) {
            return other();
        }
        if (t.what != typekind::integer) {
            return other();
        }
        const bool shift = op == "<<" || op == ">>";
        const bool compare =
            op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=";
        const bool logical = op == "&&" || op == "||";
        // The operands in the type they are computed in.
        ctype work = t;
        // A comparison's own type is int, which says nothing about how the operands are compared.
        // `-1 < 1u` has to be done in unsigned: 0xFFFFFFFF is not below 1, so the result is 0.
        if (compare) {
            // Compared in their common type: rebuilt from the operands.
            work =
                ta.what == typekind::integer && tb.what == typekind::integer ? commonof(ta, tb) : t;
        }
        if (logical) {
            // A left side that settles the matter is enough, whatever the right side is. `0 && x`:
            // the operator is && and a is zero, both true, giving 0. `5 || x`: both false, which
            // are equal again, giving 1.
            if (a.what == cvalue::kind::constant && (op == "&&") == (a.bits == 0)) {
                return constant(op == "&&" ? 0 : 1);
            }
            // The left side did not settle it, so the result is whether the right side is nonzero.
            if (a.what == cvalue::kind::constant && b.what == cvalue::kind::constant) {
                return constant(b.bits != 0 ? 1 : 0);
            }
            return other();
        }
        if (!shift) {
            // Both operands are brought to the type of the computation; for a shift just the left
            // one is, since the count keeps its own type.
            a = convert(a, ta, work);
            b = convert(b, tb, work);
        } else {
            a = convert(a, ta, t);
        }
        if (a.what != cvalue::kind::constant || b.what != cvalue::kind::constant) {
            // A constant base and an unknown offset stay in the base's
            // memory, in either order where the order does not matter.
            if (a.what != cvalue::kind::other && !shift && !compare &&
                (op == "+" || op == "|" || op == "-") && t.bytes >= 4) {
                // 0x04000000 + x or 0x04000000 | x with x unknown stays in io. Results narrower
                // than 4 bytes are left out, as they cannot carry an address.
                return within(a.bits);
            }
            // The same with the base on the right. Minus is left out: `x - base` does not lie in
            // the base's memory.
            if (b.what != cvalue::kind::other && b.what != cvalue::kind::unset && !shift &&
                !compare && (op == "+" || op == "|") && t.bytes >= 4) {
                return within(b.bits);
            }
            return other();
        }
        const int bytes = work.bytes;
        const bool issigned = work.issigned;
        const std::uint64_t x = a.bits;
        const std::uint64_t y = b.bits;
        std::uint64_t r = 0;
        if (op == "+") {
            // Computed on unsigned 64-bit values, which wrap without undefined behaviour on the
            // host; normal() at the end cuts the result to the target's width.
            r = x + y;
        } else if (op == "-") {
            r = x - y;
        } else if (op == "*") {
            r = x * y;
        } else if (op == "/" || op == "%") {
            if (y == 0) {
                return other();
            }
            if (issigned) {
                const std::int64_t sx = signedbits(x);
                const std::int64_t sy = signedbits(y);
                // Dividing the smallest 64-bit number by -1 would overflow on the host. The
                // quotient is the negation, done in unsigned, and the remainder is 0.
                if (sy == -1) {
                    r = op == "/" ? 0 - x : 0;
                } else {
                    r = static_cast<std::uint64_t>(op == "/" ? sx / sy : sx % sy);
                }
            } else {
                // Unsigned operands are cut to their width first, so that no sign bits from an
                // earlier step enter the quotient.
                const std::uint64_t ux = normal(x, bytes, false) & mask(bytes);
                const std::uint64_t uy = normal(y, bytes, false) & mask(bytes);
                r = op == "/" ? ux / uy : ux % uy;
            }
        } else if (op == "&") {
            r = x & y;
        } else if (op == "|") {
            r = x | y;
        } else if (op == "^") {
            r = x ^ y;
        } else if (shift) {
            const std::int64_t count = tb.issigned ? signedbits(y) : static_cast<std::int64_t>(y);
            // C leaves a shift by a negative count, or by the full width or more, undefined, so
            // nothing is claimed for it.
            if (count < 0 || count >= t.bytes * 8) {
                return other();
            }
            if (op == "<<") {
                r = x << count;
            } else if (t.issigned && signedbits(x) < 0) {
                // An arithmetic shift built from a logical one. For -8 >> 1: ~x is 7, shifted it
                // is 3, and ~3 is -4. The ones that come in at the top are those of the sign.
                r = ~((~x) >> count);
            } else {
                r = (x & mask(t.bytes)) >> count;
            }
            return constant(normal(r, t.bytes, t.issigned));
        } else if (compare) {
            bool result = false;
            if (issigned) {
                const std::int64_t sx = signedbits(x);
                const std::int64_t sy = signedbits(y);
                result = op == "=="   ? sx == sy
                         : op == "!=" ? sx != sy
                         : op == "<"  ? sx < sy
                         : op == ">"  ? sx > sy
                         : op == "<=" ? sx <= sy
                                      : sx >= sy;
            } else {
                const std::uint64_t ux = x & mask(bytes);
                const std::uint64_t uy = y & mask(bytes);
                result = op == "=="   ? ux == uy
                         : op == "!=" ? ux != uy
                         : op == "<"  ? ux < uy
                         : op == ">"  ? ux > uy
                         : op == "<=" ? ux <= uy
                                      : ux >= uy;
            }
            return constant(result ? 1 : 0);
        } else {
            return other();
        }
        return constant(normal(r, bytes, issigned));
    }

    static std::uint64_t mask(int bytes) {
        return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bytes * 8)) - 1;
    }

    // The same conversions as reader::common(), worked out on type values: the evaluator has a
    // constant model and cannot add a type to its table.
    static ctype commonof(const ctype &a, const ctype &b) {
        ctype t;
        t.what = typekind::integer;
        const int ab = a.bytes < 4 || a.bitfield ? 4 : a.bytes;
        const int bb = b.bytes < 4 || b.bitfield ? 4 : b.bytes;
        const bool as = a.bytes < 4 || a.bitfield ? true : a.issigned;
        const bool bs = b.bytes < 4 || b.bitfield ? true : b.issigned;
        if (ab == 8 || bb == 8) {
            t.bytes = 8;
            t.issigned = !((ab == 8 && !as) || (bb == 8 && !bs));
        } else {
            t.bytes = 4;
            t.issigned = as && bs;
        }
        return t;
    }

    // The address of the object that lvalue n designates.
    cvalue address(int n) {
        if (n < 0) {
            return other();
        }
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return other();
        }
        const cnode &k = at(n);
        switch (k.what) {
            case nodekind::paren:
                return address(k.a);
            case nodekind::unary:
                // The address of `*p` is the value of p.
                return m.c->at(k.op) == "*" ? value(k.a) : other();
            case nodekind::index: {
                // The subscript may come first, `i[p]`; the pointer or array is the base in either
                // order.
                const bool swapped =
                    type(k.a).what != typekind::pointer && type(k.a).what != typekind::array &&
                    (type(k.b).what == typekind::pointer || type(k.b).what == typekind::array);
                const int base = swapped ? k.b : k.a;
                const int offset = swapped ? k.a : k.b;
                return step(value(base), value(offset), sizeoftype(m, k.type), false);
            }
            case nodekind::member: {
                // With `->` the left side's value is the address of the struct; with `.` the left
                // side is the struct, so its address is asked for.
                const cvalue base = m.c->at(k.op) == "->" ? value(k.a) : address(k.a);
                if (k.offset < 0) {
                    // The member's place in the struct is unknown, but it still lies in the same
                    // memory as the struct.
                    return base.what == cvalue::kind::constant ? within(base.bits) : base;
                }
                return step(base, constant(static_cast<std::uint64_t>(k.offset)), 1, false);
            }
            default:
                return other();
        }
    }
};

// The member of record r that the designator of initialiser element en
// names (`.m = v`, GNU's `m: v`), or r.members.size() for none; `nested`
// tells whether more designators follow it (`.m.n = v`, `.m[1] = v`).
std::size_t designatedmember(const cmodel &m, const crecord &r, const cnode &en, bool &nested) {
    const ctext &c = *m.c;
    std::size_t name = notoken;
    nested = false;
    // Recognises `.m` and the older `m:`. An index designator `[n]` names no member, so the result
    // is r.members.size().
    if (c.is(en.first, ".")) {
        name = en.first + 1;
        nested = c.is(en.first + 2, ".") || c.is(en.first + 2, "[");
    } else if (c.name(en.first) && c.is(en.first + 1, ":")) {
        name = en.first;
    }
    std::size_t found = r.members.size();
    for (std::size_t q = 0; name != notoken && q < r.members.size(); ++q) {
        if (r.members[q].name == c.at(name)) {
            found = q;
        }
    }
    return found;
}

// --- what the file gives each variable, member and parameter ---

struct analysis {
    // Finds a fixed point over the file's stores. The model's tables hold what the last round
    // found and are read through value(); the tables of the same names here collect the present
    // round. Keeping the two apart makes a round independent of the order in which it meets the
    // stores.
    cmodel &m;
    const ctext &c;
    const cscope &s;
    std::vector<cvalue> variables;
    // What the elements behind a pointer variable hold, as far as the file itself supplies them.
    std::vector<cvalue> pointees;
    // Indexed by declaration like the other two, with entries used for functions.
    std::vector<cvalue> returned;
    std::vector<std::vector<cvalue>> members;
    std::vector<std::uint8_t> escaped;  // per declaration: changed where the file cannot tell
    std::unordered_set<std::string_view> unknownmembers;  // stored through an unknown struct
    std::vector<std::vector<int>> parameters;             // per function declaration
    std::unordered_map<int, cvalue> numberlists;          // per table's list: what its numbers give

    // A fresh evaluator for each question, so its depth count starts at zero.
    cvalue value(int n) {
        evaluator e{m};
        return e.value(n);
    }

    // The slot that the lvalue n names: a variable (an element of an array
    // variable), a member, or none.
    cvalue *slot(int n) {
        n = inside(m, n);
        // Brackets around an lvalue do not matter. A null result means that the store goes to no
        // slot the analysis keeps, such as memory reached through a pointer.
        if (n < 0) {
            return nullptr;
        }
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        if (k.what == nodekind::name) {
            const int d = s.bind[k.first];
            if (d >= 0 && s.decls[static_cast<std::size_t>(d)].what == declared::object) {
                return &variables[static_cast<std::size_t>(d)];
            }
            return nullptr;
        }
        if (k.what == nodekind::index) {
            const int base = inside(m, k.a);
            // An element of an array goes to the array's own slot, through as many dimensions as
            // there are. An element reached through a pointer has no slot here.
            if (base >= 0 &&
                typeat(m, m.nodes[static_cast<std::size_t>(base)].type).what == typekind::array) {
                return slot(base);
            }
            return nullptr;
        }
        if (k.what == nodekind::member) {
            if (k.b >= 0 && k.c >= 0) {
                return &members[static_cast<std::size_t>(k.b)][static_cast<std::size_t>(k.c)];
            }
            // The struct's type is not known, so the member is remembered by name. At the end of
            // run() each member of that name, in whatever record, is set to other.
            unknownmembers.insert(c.at(k.op + 1));
        }
        return nullptr;
    }

    // The initialiser n given to an object of type `type` in slot `to`.
    void initialise(int type, int n, cvalue *to, int depthleft) {
        if (n < 0 || depthleft <= 0) {
            return;
        }
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        const ctype &t = typeat(m, type);
        if (k.what != nodekind::list) {
            // Copying a struct brings nothing new: its members share their slots with the source
            // when both are of one record type.
            if (t.what == typekind::record) {
                return;  // a copy of another struct
            }
            if (to != nullptr) {
                const cvalue v = value(n);
                // A null pointer is left out. It says "no address yet", but its bits lie in plain
                // memory: joined with 0x0E000000 it would turn a pointer into SRAM to other.
                if (!(t.what == typekind::pointer && v.what == cvalue::kind::constant &&
                      v.bits == 0)) {
                    merge(*to, v);
                }
            }
            return;
        }
        if (k.numbers) {
            // A table of numbers (a game's graphics) gives the same every
            // round: read once, from its tokens.
            const auto known = numberlists.find(n);
            if (known == numberlists.end()) {
                cvalue given;
                // Steps over the commas: the list has a number at each odd place after its brace.
                for (std::size_t i = k.first + 1; i < k.last; i += 2) {
                    std::uint64_t bits = 0;
                    int bytes = 0;
                    bool issigned = false;
                    merge(given, readinteger(c.at(i), bits, bytes, issigned)
                                     ? constant(normal(bits, bytes, issigned))
                                     : other());
                }
                numberlists.emplace(n, given);
            }
            if (to != nullptr) {
                // Merged each round, since the slots are emptied between rounds, but the numbers
                // are read just once.
                merge(*to, numberlists[n]);
            }
            return;
        }
        if (t.what == typekind::array) {
            // All elements go to the one slot of the array. The index in a designator makes no
            // difference to that and is dropped.
            for (std::uint32_t j = 0; j < k.nargs; ++j) {
                int e = m.args[k.args + j];
                if (m.nodes[static_cast<std::size_t>(e)].what == nodekind::designated) {
                    e = m.nodes[static_cast<std::size_t>(e)].a;
                }
                initialise(t.of, e, to, depthleft - 1);
            }
            return;
        }
        if (t.what == typekind::record) {
            const crecord &r = m.records[static_cast<std::size_t>(t.record)];
            std::size_t next = 0;
            for (std::uint32_t j = 0; j < k.nargs; ++j) {
                int e = m.args[k.args + j];
                const cnode &en = m.nodes[static_cast<std::size_t>(e)];
                if (en.what == nodekind::designated) {
                    // The member by name; deeper designators leave the
                    // record's members unknown.
                    bool nested = false;
                    next = designatedmember(m, r, en, nested);
                    if (nested || next == r.members.size()) {
                        // With `.m.n = v` or an unknown name the analysis does not follow where
                        // the value goes, so all members of the record take anything and the rest
                        // of the list is not looked at.
                        everything(t.record);
                        return;
                    }
                    e = en.a;
                }
                // More values than members: the surplus is ignored.
                if (next >= r.members.size()) {
                    return;
                }
                // Members are filled in order from `next`, which a designator moves: in `{ .b = 1,
                // 2 }` the 2 goes to the member after b.
                initialise(r.members[next].type, e,
                           &members[static_cast<std::size_t>(t.record)][next], depthleft - 1);
                ++next;
                // An initialiser gives a value to a single member of a union, so the next turn
                // finds no member left.
                if (r.isunion) {
                    next = r.members.size();
                }
            }
        }
    }

    // Joins v into the slot `to`. A variable, a parameter, a member or a
    // function's return that is given an I/O register's address somewhere
    // keeps it, whatever else it is given: -O3 folds the address wherever it reaches (a call
    // inlined, the code after an assignment, a load after the store to a
    // global), and the accesses there must stay volatile, which costs the
    // other memory no more than time. (Not so SRAM's: its accesses go byte
    // by byte, which VRAM would not take.)
    void merge(cvalue &to, const cvalue &v) {
        const auto hardware = [](const cvalue &x) {
            return (x.what == cvalue::kind::constant || x.what == cvalue::kind::region) &&
                   region(x.bits) == memory::io;
        };
        // Both are hardware addresses, or neither is, or the slot is empty: the ordinary join will
        // do. Otherwise the hardware side wins: 0x04000008 and 0x03000000 give a region of io,
        // where join() alone would give other.
        if (to.what == cvalue::kind::unset || hardware(to) == hardware(v)) {
            to = join(to, v);
        } else if (hardware(v)) {
            to = within(v.bits);
        } else if (v.what != cvalue::kind::unset) {
            to = within(to.bits);
        }
    }

    // What the lvalue n holds after a step of it (`+= n`, `++`): still in
    // the memory it was in; after any other change (`*=`, `<<=`), anything.
    cvalue stepped(int n, bool step) {
        const cvalue before = value(n);
        return step ? widened(before) : (before.what == cvalue::kind::unset ? before : other());
    }

    // The compound literal that node n is (in parentheses or a cast), or -1.
    int literalof(int n) const {
        // Looks through brackets, casts and `&`, at most 64 of them.
        for (int steps = 0; n >= 0 && steps < 64; ++steps) {
            const cnode &k = m.nodes[static_cast<std::size_t>(n)];
            if (k.what == nodekind::compound) {
                return n;
            }
            if (k.what == nodekind::unary && c.is(k.op, "&")) {
                n = k.a;
            } else if (k.what == nodekind::paren || k.what == nodekind::cast) {
                n = k.a;
            } else {
                return -1;
            }
        }
        return -1;
    }

    // What a pointer declaration d is given by node n: its elements when
    // it is a compound literal array, anything otherwise.
    void point(std::size_t d, int n) {
        // A pointer may be given a compound literal array, whose elements the file itself lists:
        // those are joined into pointees. Any other source, null aside, makes the elements
        // unknown, since other code may write them.
        const int literal = literalof(n);
        if (literal >= 0 &&
            typeat(m, m.nodes[static_cast<std::size_t>(literal)].type).what == typekind::array) {
            initialise(m.nodes[static_cast<std::size_t>(literal)].type,
                       m.nodes[static_cast<std::size_t>(literal)].a, &pointees[d], 8);
        } else {
            const cvalue v = value(n);
            if (!(v.what == cvalue::kind::constant && v.bits == 0)) {
                pointees[d] = other();
            }
        }
    }

    void everything(int record) {
        for (cvalue &v : members[static_cast<std::size_t>(record)]) {
            v = other();
        }
    }

    // One round over every store of the file with the values of the last.
    void round() {
        for (std::size_t d = 0; d < s.decls.size(); ++d) {
            const declaration &decl = s.decls[d];
            if (decl.what != declared::object) {
                continue;
            }
            const int type = m.decltypes[d];
            const ctype &t = typeat(m, type);
            // Arrays of pointers count as pointers here because their elements share the array's
            // slot.
            const bool pointer =
                t.what == typekind::pointer ||
                (t.what == typekind::array && typeat(m, t.of).what == typekind::pointer);
            // A volatile object, or one changed from outside the file's view, can hold anything at
            // any time, so its stores are not worth following.
            if (t.isvolatile || escaped[d] != 0 ||
                (t.what == typekind::array && typeat(m, t.of).isvolatile)) {
                variables[d] = other();
                pointees[d] = other();
                continue;
            }
            if (m.initialisers[d] >= 0) {
                // The limit of 8 bounds how deeply nested braces are followed into the type.
                initialise(type, m.initialisers[d], &variables[d], 8);
                if (t.what == typekind::pointer) {
                    point(d, m.initialisers[d]);
                }
            } else if (decl.parameter) {
                // Given by the calls below.
            } else if (decl.filescope || decl.isstatic) {
                bool isextern = false;
                // The declaration keeps no extern flag, so its specifier tokens are searched for
                // the word.
                for (std::size_t i = decl.first; i < decl.declarator && i < c.size(); ++i) {
                    isextern = isextern || c.is(i, "extern");
                }
                if (isextern) {
                    variables[d] = other();
                } else if (!pointer) {
                    // Static objects without an initialiser start at zero, so zero is one of their
                    // values. Pointers are left out for the same reason as null pointers
                    // elsewhere. A local without an initialiser holds nothing definite and stays
                    // unset.
                    variables[d] = join(variables[d], constant(0));
                }
            }
        }
        for (const auto &[function, n] : m.returns) {
            const cvalue v = value(n);
            cvalue &to = returned[static_cast<std::size_t>(function)];
            // A null pointer among the addresses is none of them.
            const ctype &f = typeat(m, m.decltypes[static_cast<std::size_t>(function)]);
            // The type tested is the one that the function returns.
            if (!(typeat(m, f.of).what == typekind::pointer && v.what == cvalue::kind::constant &&
                  v.bits == 0)) {
                merge(to, v);
            }
        }
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            const cnode &k = m.nodes[n];
            // Nodes of expressions that failed to parse, and those inside operands that are not
            // evaluated, store nothing when the program runs.
            if (m.live[n] == 0 || !evaluated(m, static_cast<int>(n))) {
                continue;
            }
            if (k.what == nodekind::assign) {
                cvalue *to = slot(k.a);
                if (to == nullptr) {
                    continue;
                }
                const int target = inside(m, k.a);
                if (c.is(k.op, "=") &&
                    m.nodes[static_cast<std::size_t>(target)].what == nodekind::name &&
                    typeat(m, m.nodes[static_cast<std::size_t>(target)].type).what ==
                        typekind::pointer) {
                    // Assigning the pointer variable itself also changes what its elements are.
                    // slot() has already shown that the name is bound to an object, so the index
                    // is valid.
                    point(static_cast<std::size_t>(
                              s.bind[m.nodes[static_cast<std::size_t>(target)].first]),
                          k.b);
                }
                if (c.is(k.op, "=")) {
                    const cvalue v = value(k.b);
                    const ctype &t = typeat(m, m.nodes[static_cast<std::size_t>(k.a)].type);
                    // Whole structs are not followed member by member; within one record type the
                    // slots are shared anyway.
                    if (t.what == typekind::record) {
                        continue;
                    }
                    if (!(t.what == typekind::pointer && v.what == cvalue::kind::constant &&
                          v.bits == 0)) {
                        merge(*to, v);
                    }
                } else {
                    // += and -= move an address within its memory, so a pointer that walks through
                    // VRAM stays known. Other compound operators may give anything.
                    merge(*to, stepped(k.a, c.is(k.op, "+=") || c.is(k.op, "-=")));
                }
            } else if (k.what == nodekind::postfix ||
                       (k.what == nodekind::unary && (c.is(k.op, "++") || c.is(k.op, "--")))) {
                cvalue *to = slot(k.a);
                if (to != nullptr) {
                    merge(*to, stepped(k.a, true));
                }
            } else if (k.what == nodekind::unary && c.is(k.op, "&")) {
                const int target = inside(m, k.a);
                cvalue *to = slot(target);
                if (to != nullptr) {
                    // Once the address is taken, stores through pointers can change the object
                    // without naming it, so its value may be anything. merge() still keeps a
                    // register's address that was given to it.
                    merge(*to, other());
                }
                if (target >= 0 &&
                    m.nodes[static_cast<std::size_t>(target)].what == nodekind::name &&
                    s.bind[m.nodes[static_cast<std::size_t>(target)].first] >= 0) {
                    pointees[static_cast<std::size_t>(
                        s.bind[m.nodes[static_cast<std::size_t>(target)].first])] = other();
                }
            } else if (k.what == nodekind::compound && typeat(m, k.type).what == typekind::record) {
                // There is no slot for the literal itself, but its members have theirs, and that
                // is where the values go.
                initialise(k.type, k.a, nullptr, 8);
            } else if (k.what == nodekind::call) {
                const int d = calledfunction(m, static_cast<int>(n));
                if (d < 0) {
                    continue;
                }
                const std::vector<int> &ps = parameters[static_cast<std::size_t>(d)];
                // Arguments are matched to parameters by position. Surplus ones, as for a variadic
                // function, have no parameter and are ignored.
                for (std::uint32_t j = 0; j < k.nargs && j < ps.size(); ++j) {
                    const int arg = m.args[k.args + j];
                    cvalue &to = variables[static_cast<std::size_t>(ps[j])];
                    const cvalue v = value(arg);
                    const ctype &t = typeat(m, m.decltypes[static_cast<std::size_t>(ps[j])]);
                    if (!(t.what == typekind::pointer && v.what == cvalue::kind::constant &&
                          v.bits == 0)) {
                        merge(to, v);
                    }
                }
            }
        }
    }

    // Prepares the slots, settles which parameters are beyond the file's sight, repeats round()
    // until nothing changes, and hands the result to the model.
    void run() {
        const std::size_t nd = s.decls.size();
        variables.assign(nd, cvalue{});
        pointees.assign(nd, cvalue{});
        returned.assign(nd, cvalue{});
        escaped.assign(nd, 0);
        // Copied for its shape: one list for each record, one value for each member.
        members = m.members;
        parameters.assign(nd, {});
        // Each function's parameters as its body names them (old-style
        // definitions declare them again before the body).
        for (std::size_t d = 0; d < nd; ++d) {
            const declaration &f = s.decls[d];
            if (f.what != declared::function) {
                continue;
            }
            for (int p : f.parameters) {
                int use = p;
                const declaration &pd = s.decls[static_cast<std::size_t>(p)];
                // A parameter without specifiers in `int f(a, b) int a; char *b; {` is declared
                // again before the body, and the body's uses are bound to that second declaration.
                // The values must go there, or the body would see none.
                if (f.body != notoken && pd.first == pd.name) {
                    for (std::size_t i = pd.name + 1; i < f.body; ++i) {
                        if (s.declares[i] != 0 && c.at(i) == c.at(pd.name) && s.bind[i] >= 0) {
                            use = s.bind[i];
                        }
                    }
                }
                parameters[d].push_back(use);
            }
        }
        // A function that nothing in the file calls directly is called with
        // values the file cannot tell. (One that is also called through a
        // pointer keeps what its direct calls give: those are the calls
        // that -O3 inlines and folds.)
        std::vector<std::uint8_t> called(nd, 0);
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            const cnode &k = m.nodes[n];
            if (k.what != nodekind::call || m.live[n] == 0) {
                continue;
            }
            const int d = calledfunction(m, static_cast<int>(n));
            if (d >= 0) {
                called[static_cast<std::size_t>(d)] = 1;
            }
        }
        for (std::size_t d = 0; d < nd; ++d) {
            // (A later declaration of the same function is the first one.)
            if (s.decls[d].what == declared::function && called[d] == 0 &&
                s.bind[s.decls[d].name] == static_cast<int>(d)) {
                // No live call passes these parameters anything, so they count as changed from
                // outside and hold other from the first round on.
                for (int p : parameters[d]) {
                    escaped[static_cast<std::size_t>(p)] = 1;
                }
            }
        }
        for (std::size_t d = 0; d < nd; ++d) {
            // The startup code calls main, so its parameters are unknown even if the file calls it
            // too.
            if (s.decls[d].what == declared::function && c.at(s.decls[d].name) == "main") {
                for (int p : parameters[d]) {
                    escaped[static_cast<std::size_t>(p)] = 1;
                }
            }
        }
        bool settled = false;
        // Takes `p = (u16 *)0x04000000; p++;`. Round 1 finds the constant, as p++ still sees
        // unset. Round 2 sees the constant and widens it to a region of io. Round 3 gives the same
        // region, and the loop ends. The bound of 12 is for chains that do not come to rest in
        // time.
        for (int rounds = 0; rounds < 12 && !settled; ++rounds) {
            m.variables = variables;
            m.pointees = pointees;
            m.returned = returned;
            m.members = members;
            variables.assign(nd, cvalue{});
            pointees.assign(nd, cvalue{});
            returned.assign(nd, cvalue{});
            // Emptied in place, since the lists must keep one entry for each member.
            for (auto &r : members) {
                std::fill(r.begin(), r.end(), cvalue{});
            }
            round();
            settled = true;
            for (std::size_t d = 0; d < nd && settled; ++d) {
                settled = same(variables[d], m.variables[d]) && same(pointees[d], m.pointees[d]) &&
                          same(returned[d], m.returned[d]);
            }
            for (std::size_t r = 0; r < members.size() && settled; ++r) {
                for (std::size_t k = 0; k < members[r].size() && settled; ++k) {
                    settled = same(members[r][k], m.members[r][k]);
                }
            }
        }
        if (!settled) {
            // Still changing: whatever changed takes anything.
            for (std::size_t d = 0; d < nd; ++d) {
                if (!same(variables[d], m.variables[d])) {
                    variables[d] = other();
                }
                if (!same(pointees[d], m.pointees[d])) {
                    pointees[d] = other();
                }
                if (!same(returned[d], m.returned[d])) {
                    returned[d] = other();
                }
            }
            for (std::size_t r = 0; r < members.size(); ++r) {
                for (std::size_t k = 0; k < members[r].size(); ++k) {
                    if (!same(members[r][k], m.members[r][k])) {
                        members[r][k] = other();
                    }
                }
            }
        }
        // Parameters that no call gives a value take anything; so do members
        // stored through a struct the model could not tell.
        for (std::size_t d = 0; d < nd; ++d) {
            // Unset would mean that nothing is ever passed; for a parameter that cannot be
            // concluded, so it becomes other.
            if (s.decls[d].parameter && variables[d].what == cvalue::kind::unset) {
                variables[d] = other();
            }
        }
        for (std::size_t r = 0; r < members.size(); ++r) {
            for (std::size_t k = 0; k < members[r].size(); ++k) {
                if (unknownmembers.count(m.records[r].members[k].name) != 0) {
                    members[r][k] = other();
                }
            }
        }
        // Moved out last: the loops above still compare with and read from both sets of tables.
        m.variables = std::move(variables);
        m.pointees = std::move(pointees);
        m.returned = std::move(returned);
        m.members = std::move(members);
    }
};

// --- the functions and objects whose addresses the file stores ---

using held = std::vector<int>;

// Keeps the list sorted and without duplicates, which the binary search needs. The result tells
// whether anything was new, and that is what keeps the rounds of `holding` going.
bool addto(held &to, const held &from) {
    bool changed = false;
    for (int x : from) {
        const auto at = std::lower_bound(to.begin(), to.end(), x);
        if (at == to.end() || *at != x) {
            to.insert(at, x);
            changed = true;
        }
    }
    return changed;
}

// Like the evaluator, but its answers are sets of declarations: the objects and functions that a
// pointer may lead to. It reads holds and memberholds as they stand, so during the rounds an
// answer may be smaller than the final one.
struct pointing {
    const cmodel &m;
    int depth = 0;

    const cnode &at(int n) const { return m.nodes[static_cast<std::size_t>(n)]; }
    const ctype &type(int n) const { return typeat(m, n < 0 ? -1 : at(n).type); }
    const declaration &decl(int d) const { return m.s->decls[static_cast<std::size_t>(d)]; }

    const held &holdsof(int d) const {
        // Something for the returned reference to name when d has no entry. It outlives the call,
        // and so does an entry of m.holds.
        static const held nothing;
        return d >= 0 && static_cast<std::size_t>(d) < m.holds.size()
                   ? m.holds[static_cast<std::size_t>(d)]
                   : nothing;
    }

    // What the objects in `where` hold.
    held contents(const held &where) const {
        // One step through memory: from the objects that a pointer may lead to, to what is stored
        // in them. Functions hold nothing that `*` could read, so they are passed over; their
        // entries stand for what they return.
        held out;
        for (int d : where) {
            if (decl(d).what == declared::object) {
                addto(out, holdsof(d));
            }
        }
        return out;
    }

    // Whether node n is an array itself, not a parameter declared as one
    // (a pointer).
    bool array(int n) const {
        if (type(n).what != typekind::array) {
            return false;
        }
        n = inside(m, n);
        if (n < 0 || at(n).what != nodekind::name) {
            return true;
        }
        const int d = m.s->bind[at(n).first];
        // A parameter written as an array is really a pointer: its value is what it holds, not
        // itself.
        return d < 0 || !decl(d).parameter;
    }

    // The function or object that the name node n designates, or -1.
    int named(int n) const {
        const std::size_t name = at(n).first;
        int d = m.s->bind[name];
        if (d < 0) {
            // A function used without a visible declaration is looked up by name among those of
            // the file.
            const auto f = m.functions.find(m.c->at(name));
            d = f == m.functions.end() ? -1 : f->second;
        }
        if (d < 0 || (decl(d).what != declared::object && decl(d).what != declared::function)) {
            return -1;
        }
        // A prototype and the definition are separate declarations. Both are led to the
        // definition, so that what is stored for one is found for the other.
        return decl(d).what == declared::function ? definitionof(m, d) : d;
    }

    held values(int n) {
        if (n < 0) {
            return {};
        }
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return {};
        }
        const cnode &k = at(n);
        switch (k.what) {
            case nodekind::paren:
            case nodekind::cast:
                return values(k.a);
            case nodekind::name: {
                const int d = named(n);
                if (d < 0) {
                    return {};
                }
                // The value of a function or array name is its own address, so the answer is the
                // declaration itself. A variable's value is whatever addresses were stored in it.
                if ((decl(d).what == declared::function && !decl(d).parameter) || array(n)) {
                    return {d};
                }
                return holdsof(d);
            }
            case nodekind::unary: {
                const std::string_view op = m.c->at(k.op);
                if (op == "&") {
                    return designated(k.a);
                }
                if (op == "*") {
                    const ctype &t = type(k.a);
                    // Dereferencing a pointer to a function gives the function, which decays to
                    // the same pointer: `(*fp)()` and `fp()` reach the same targets.
                    if (t.what == typekind::pointer && typeat(m, t.of).what == typekind::function) {
                        return values(k.a);
                    }
                    return contents(values(k.a));
                }
                return {};
            }
            case nodekind::index: {
                const bool swapped =
                    type(k.a).what != typekind::pointer && type(k.a).what != typekind::array;
                const int base = inside(m, swapped ? k.b : k.a);
                if (base >= 0 && at(base).what == nodekind::member &&
                    type(base).what == typekind::array) {
                    // An array inside a struct shares one slot among its elements, and values() of
                    // the member already gives that slot; another step through memory would go too
                    // far.
                    return values(base);
                }
                return contents(values(base));
            }
            case nodekind::member:
                if (k.b < 0 || k.c < 0) {
                    return {};
                }
                return m.memberholds[static_cast<std::size_t>(k.b)][static_cast<std::size_t>(k.c)];
            case nodekind::conditional: {
                // Either branch may be taken, so both are gathered. For `a ?: b` the test is the
                // first of them.
                held out = values(k.b >= 0 ? k.b : k.a);
                addto(out, values(k.c));
                return out;
            }
            case nodekind::comma:
            case nodekind::assign:
                return values(k.b);
            case nodekind::binary: {
                const std::string_view op = m.c->at(k.op);
                if (op != "+" && op != "-") {
                    return {};
                }
                const typekind ta = type(k.a).what;
                const typekind tb = type(k.b).what;
                if (ta == typekind::pointer || ta == typekind::array) {
                    // Adding to a pointer is taken to stay within the object it leads to, so the
                    // answer is that of the pointer operand.
                    return values(k.a);
                }
                return op == "+" && (tb == typekind::pointer || tb == typekind::array) ? values(k.b)
                                                                                       : held{};
            }
            case nodekind::call: {
                held out;
                // A function's own entry in holds collects what it returns; here it is read back
                // for each function that may be called.
                for (int f : callees(n)) {
                    addto(out, holdsof(f));
                }
                return out;
            }
            default:
                return {};
        }
    }

    // The objects that an lvalue lies in, where values() tells what is stored there. `&t[2]` and
    // `&s.m` both give the whole variable, t or s: parts of an object are not told apart.
    held designated(int n) {
        n = inside(m, n);
        if (n < 0) {
            return {};
        }
        const reader::deeper level(depth);
        if (level.toodeep()) {
            return {};
        }
        const cnode &k = at(n);
        switch (k.what) {
            case nodekind::name: {
                const int d = named(n);
                return d < 0 ? held{} : held{d};
            }
            case nodekind::index: {
                const bool swapped =
                    type(k.a).what != typekind::pointer && type(k.a).what != typekind::array;
                const int base = swapped ? k.b : k.a;
                // An array contains its element, so the search goes on in the array; for a pointer
                // the element lies in whatever it leads to.
                return array(base) ? designated(base) : values(base);
            }
            case nodekind::member:
                // `->` goes through the pointer's value, `.` stays within the object on the left.
                return m.c->at(k.op) == "->" ? values(k.a) : designated(k.a);
            case nodekind::unary:
                return m.c->at(k.op) == "*" ? values(k.a) : held{};
            default:
                return {};
        }
    }

    // The definitions that call node n may call: by name, or through what
    // it calls through.
    held callees(int n) {
        const int d = calledfunction(m, n);
        // A direct call has one target. A parameter of function type is excluded, because its name
        // stands for a pointer whose targets come from the calls.
        if (d >= 0 && !decl(d).parameter) {
            return {definitionof(m, d)};
        }
        held out;
        for (int f : values(at(n).a)) {
            // Objects may be among the values too, through casts or arrays; only functions can be
            // called.
            if (decl(f).what == declared::function) {
                out.push_back(f);
            }
        }
        return out;
    }
};

// Fills cmodel::holds and memberholds: rounds over the file's stores,
// initialisers, arguments and returns until nothing more is found.
struct holding {
    cmodel &m;
    bool changed = false;

    // Notes growth for the loop in run(). A null `to` stands for a value with no slot to go to.
    void store(held *to, const held &what) {
        if (to != nullptr && addto(*to, what)) {
            changed = true;
        }
    }

    // The slots that a store to lvalue n goes to.
    std::vector<held *> slots(int n) {
        n = inside(m, n);
        std::vector<held *> out;
        if (n < 0) {
            return out;
        }
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        pointing p{m};
        // A member's slot belongs to the record type, so the object it lies in need not be found.
        if (k.what == nodekind::member) {
            if (k.b >= 0 && k.c >= 0) {
                out.push_back(
                    &m.memberholds[static_cast<std::size_t>(k.b)][static_cast<std::size_t>(k.c)]);
            }
            return out;
        }
        if (k.what == nodekind::name || k.what == nodekind::index ||
            (k.what == nodekind::unary && m.c->at(k.op) == "*")) {
            // A name gives itself, `*p` and `p[i]` give the objects behind p; the store counts for
            // all of them, as any one may be meant.
            for (int d : p.designated(n)) {
                if (m.s->decls[static_cast<std::size_t>(d)].what == declared::object) {
                    out.push_back(&m.holds[static_cast<std::size_t>(d)]);
                }
            }
        }
        return out;
    }

    // The initialiser n of an object of type `type`, into `to`.
    void initialise(int type, int n, held *to, int depthleft) {
        if (n < 0 || depthleft <= 0) {
            return;
        }
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        const ctype &t = typeat(m, type);
        if (k.what != nodekind::list) {
            // A struct copied as a whole adds nothing, since both sides share the slots of their
            // type.
            if (t.what != typekind::record) {
                pointing p{m};
                store(to, p.values(n));
            }
            return;
        }
        std::size_t next = 0;
        for (std::uint32_t j = 0; j < k.nargs; ++j) {
            int e = m.args[k.args + j];
            const cnode &en = m.nodes[static_cast<std::size_t>(e)];
            if (t.what == typekind::record) {
                const crecord &r = m.records[static_cast<std::size_t>(t.record)];
                if (en.what == nodekind::designated) {
                    // The first member named: what it holds counts for it.
                    bool nested = false;
                    // A designator moves the place from which the list continues. An unknown name
                    // gives r.members.size(), which ends the list at the test below.
                    next = designatedmember(m, r, en, nested);
                    e = en.a;
                }
                if (next >= r.members.size()) {
                    return;
                }
                initialise(r.members[next].type, e,
                           &m.memberholds[static_cast<std::size_t>(t.record)][next], depthleft - 1);
                next = r.isunion ? r.members.size() : next + 1;
            } else if (en.what != nodekind::number) {  // a number holds no address
                if (en.what == nodekind::designated) {
                    e = en.a;
                }
                // Braces around a scalar, `int *p = {&x}`, keep the type as it is; within an array
                // the element type is used, and all elements share `to`.
                initialise(t.what == typekind::array ? t.of : type, e, to, depthleft - 1);
            }
        }
    }

    void round() {
        const cscope &s = *m.s;
        for (std::size_t d = 0; d < s.decls.size(); ++d) {
            if (s.decls[d].what == declared::object && m.initialisers[d] >= 0) {
                // The limit of 16 bounds the nesting of braces followed, which also bounds the
                // recursion.
                initialise(m.decltypes[d], m.initialisers[d], &m.holds[d], 16);
            }
        }
        for (const auto &[function, n] : m.returns) {
            pointing p{m};
            store(&m.holds[static_cast<std::size_t>(function)], p.values(n));
        }
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            const cnode &k = m.nodes[n];
            if (m.live[n] == 0 || !evaluated(m, static_cast<int>(n))) {
                continue;
            }
            pointing p{m};
            // Plain assignments suffice: `p += 1` leaves p in an object that it already held.
            if (k.what == nodekind::assign && m.c->is(k.op, "=")) {
                const held what = p.values(k.b);
                if (!what.empty()) {
                    for (held *to : slots(k.a)) {
                        store(to, what);
                    }
                }
            } else if (k.what == nodekind::call) {
                // A call through a pointer passes its arguments to each function it may reach. As
                // more targets are found in later rounds, their parameters are filled then.
                for (int f : p.callees(static_cast<int>(n))) {
                    const std::vector<int> &ps = m.parameters[static_cast<std::size_t>(f)];
                    for (std::uint32_t j = 0; j < k.nargs && j < ps.size(); ++j) {
                        store(&m.holds[static_cast<std::size_t>(ps[j])],
                              p.values(m.args[k.args + j]));
                    }
                }
            }
        }
    }

    void run() {
        // One empty set for each declaration, and below one for each member of each record, which
        // the indexes in the nodes rely on.
        m.holds.assign(m.s->decls.size(), {});
        m.memberholds.clear();
        for (const crecord &r : m.records) {
            m.memberholds.emplace_back(r.members.size());
        }
        // Each round only adds: it ends, at the latest when every slot holds
        // every declaration.
        do {
            changed = false;
            round();
        } while (changed);
    }
};

}  // namespace

int definitionof(const cmodel &m, int d) {
    if (d < 0) {
        return d;
    }
    const declaration &x = m.s->decls[static_cast<std::size_t>(d)];
    // An object, a parameter and a declaration with a body are already their own answer.
    if (x.what != declared::function || x.body != notoken || x.parameter) {
        return d;
    }
    const auto f = m.definitions.find(m.c->at(x.name));
    // A function that the file declares but does not define keeps the declaration it was found by.
    return f == m.definitions.end() ? d : f->second;
}

std::vector<int> pointsto(const cmodel &m, int n) {
    pointing p{m};
    return p.values(n);
}

std::vector<int> calledfunctions(const cmodel &m, int n) {
    pointing p{m};
    return p.callees(n);
}

std::vector<int> designated(const cmodel &m, int n) {
    pointing p{m};
    return p.designated(n);
}

// Can be asked at any stage: fold() uses it while types are still being read, and the answers grow
// more precise as the tables are filled.
cvalue valueof(const cmodel &m, int n) {
    evaluator e{m};
    return e.value(n);
}

cvalue addressof(const cmodel &m, int n) {
    evaluator e{m};
    return e.address(n);
}

// Gives the expression within any brackets around n. A result below 0 means that there was none.
int inside(const cmodel &m, int n) {
    while (n >= 0 && m.nodes[static_cast<std::size_t>(n)].what == nodekind::paren) {
        n = m.nodes[static_cast<std::size_t>(n)].a;
    }
    return n;
}

// The opposite way: the outermost bracket node around n, or n itself. It climbs by the parent
// links that reader::add() sets.
int outside(const cmodel &m, int n) {
    while (n >= 0) {
        const int up = m.nodes[static_cast<std::size_t>(n)].parent;
        if (up < 0 || m.nodes[static_cast<std::size_t>(up)].what != nodekind::paren) {
            break;
        }
        n = up;
    }
    return n;
}

int calledfunction(const cmodel &m, int n) {
    const cnode &k = m.nodes[static_cast<std::size_t>(n)];
    const int callee = inside(m, k.a);
    // Answers for a direct call by name alone; a call through an expression gives -1. The name may
    // still be bound to a parameter of function type, which callers exclude where it matters.
    if (k.what != nodekind::call || callee < 0 ||
        m.nodes[static_cast<std::size_t>(callee)].what != nodekind::name) {
        return -1;
    }
    const std::size_t name = m.nodes[static_cast<std::size_t>(callee)].first;
    int d = m.s->bind[name];
    // An undeclared function is found by name if the file declares it at file scope elsewhere.
    if (d < 0) {
        auto found = m.functions.find(m.c->at(name));
        d = found == m.functions.end() ? -1 : found->second;
    }
    return d >= 0 && m.s->decls[static_cast<std::size_t>(d)].what == declared::function ? d : -1;
}

bool evaluated(const cmodel &m, int n) {
    if (n < 0) {
        return false;
    }
    // Judged by the node's first token, which the scope pass has marked if it lies in an operand
    // that is not evaluated.
    return m.s->unevaluated[m.nodes[static_cast<std::size_t>(n)].first] == 0;
}

// Runs the passes in the order their tables need: tags, types, initialisers, bodies, live nodes,
// the values, then the definitions and the pointer targets. The model keeps pointers to c and s,
// so both must outlive it.
cmodel readmodel(const ctext &c, const cscope &s) {
    cmodel m;
    m.c = &c;
    m.s = &s;
    const std::size_t nd = s.decls.size();
    m.decltypes.assign(nd, -1);
    m.enumvalues.assign(nd, cvalue{});
    m.initialisers.assign(nd, -1);
    // With unbalanced brackets c.match cannot be followed, and the reading leans on it throughout.
    // The model is returned with its tables for declarations sized but nothing read.
    if (!c.paired) {
        return m;
    }
    m.nodes.reserve(c.size() + 1);
    reader r{m, c, s, {}, {}, {}, std::vector<std::uint8_t>(nd, 0), {}, 0};
    // Each tag's bodies: `struct|union|enum [attributes] tag [attributes] {`.
    auto attributes = [&c](std::size_t at) {
        // Steps back over an attribute group: from its ')' through the matching '(' to the word
        // before it, and on to the token in front. In `struct __attribute__((packed)) s {` this
        // leads from the token before s to `struct`.
        while (at >= 2 && c.is(at, ")") && c.match[at] != notoken && c.match[at] >= 2 &&
               (c.is(c.match[at] - 1, "__attribute__") || c.is(c.match[at] - 1, "__attribute"))) {
            at = c.match[at] - 2;
        }
        return at;
    };
    // A body with a tag needs at least two tokens before it, so the first two are not looked at.
    // Tags are listed in text order, which the choice in tagged() depends on.
    for (std::size_t i = 2; i < c.size(); ++i) {
        if (!c.is(i, "{")) {
            continue;
        }
        const std::size_t tag = attributes(i - 1);
        if (tag == 0 || !c.name(tag)) {
            continue;
        }
        const std::size_t keyword = attributes(tag - 1);
        if (c.is(keyword, "struct") || c.is(keyword, "union") || c.is(keyword, "enum")) {
            r.tags[c.at(tag)].push_back(i);
        }
    }
    for (std::size_t d = 0; d < nd; ++d) {
        r.declared(static_cast<int>(d));
        const declaration &f = s.decls[d];
        // The name is bound to its first declaration, so one entry is made for each function,
        // however often it is declared.
        if (f.what == declared::function && f.filescope && s.bind[f.name] == static_cast<int>(d)) {
            m.functions.emplace(c.at(f.name), static_cast<int>(d));
        }
    }
    for (std::size_t d = 0; d < nd; ++d) {
        const declaration &decl = s.decls[d];
        if (decl.init != notoken && decl.what == declared::object) {
            // A table of numbers: arrays (of arrays) of integers or floats.
            int type = m.decltypes[d];
            bool table = typeat(m, type).what == typekind::array;
            while (typeat(m, type).what == typekind::array) {
                type = typeat(m, type).of;
            }
            table = table && (typeat(m, type).what == typekind::integer ||
                              typeat(m, type).what == typekind::floating);
            // Initialisers are parsed after all types are known and functions are listed. A table,
            // seen through all its dimensions, may keep its numbers as tokens; the element type
            // must be a number, since a struct's or a pointer's elements have to be told apart.
            const int n = r.parse(decl.init, decl.initend, true, table);
            m.initialisers[d] = n;
            if (n >= 0) {
                m.roots.push_back(n);
            }
        }
    }
    // Bodies add the roots and returns of the statements. The two braces themselves are left out
    // of the range.
    for (int f : s.definitions) {
        const std::size_t body = s.decls[static_cast<std::size_t>(f)].body;
        r.statements(body + 1, c.match[body]);
    }
    // What the full expressions hold: no part of one that failed.
    m.live.assign(m.nodes.size(), 0);
    // An explicit stack rather than recursion, since long chains of operators make deep trees.
    std::vector<int> work(m.roots.begin(), m.roots.end());
    while (!work.empty()) {
        const int n = work.back();
        work.pop_back();
        if (n < 0 || m.live[static_cast<std::size_t>(n)] != 0) {
            continue;
        }
        m.live[static_cast<std::size_t>(n)] = 1;
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        work.push_back(k.a);
        // In a member node b and c are no nodes, as in reader::add(), and following them would
        // mark unrelated ones as live.
        if (k.what != nodekind::member) {
            work.push_back(k.b);
            work.push_back(k.c);
        }
        for (std::uint32_t j = 0; j < k.nargs; ++j) {
            work.push_back(m.args[k.args + j]);
        }
    }
    analysis a{m, c, s, {}, {}, {}, {}, {}, {}, {}, {}};
    a.run();
    // Taken over before `holding` runs, because it passes arguments to parameters through this
    // table.
    m.parameters = std::move(a.parameters);
    // Also needed by the pass below, where each prototype is led to its definition.
    for (int f : s.definitions) {
        const declaration &x = s.decls[static_cast<std::size_t>(f)];
        if (x.filescope) {
            m.definitions.emplace(c.at(x.name), f);
        }
    }
    holding h{m};
    h.run();
    return m;
}
