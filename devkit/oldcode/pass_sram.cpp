// Every access to SRAM through a constant address moves the bytes that the
// C types say, one byte at a time, as SRAM's 8-bit bus needs: reads,
// stores, compound assignments, ++ and --, whole objects or a part, in any
// expression. The value goes through a temporary of the access's type, so
// C's conversions are GCC's own:
//
//   x = *(u16 *)(SRAM + 4);   ->  x = (__extension__ ({ __auto_type __qf_p7 =
//                                   &(*(u16 *)(SRAM + 4)); ... load 2 bytes ...}));
//   *(u32 *)A /= 6;           ->  load 4 bytes, divide, store 4 bytes
//
// An array that is only named (a member `->name`) is no access: it stays the
// address it is.
#include <string>

#include "passes.h"

namespace {

// The helpers that the accesses call: in the text's prologue.
const char *const helpers =
    "static __inline__ __attribute__((__always_inline__, __unused__)) void "
    "__qf_sramload(void *__qf_to, const volatile void *__qf_from, unsigned int __qf_n) { "
    "unsigned char *__qf_d = (unsigned char *)__qf_to; const volatile unsigned char *__qf_s = "
    "(const volatile unsigned char *)__qf_from; while (__qf_n--) *__qf_d++ = *__qf_s++; } "
    "static __inline__ __attribute__((__always_inline__, __unused__)) void "
    "__qf_sramstore(volatile void *__qf_to, const void *__qf_from, unsigned int __qf_n) { "
    "volatile unsigned char *__qf_d = (volatile unsigned char *)__qf_to; const unsigned char "
    "*__qf_s = (const unsigned char *)__qf_from; while (__qf_n--) *__qf_d++ = *__qf_s++; }\n";

// The end of the lvalue that continues at token i: its '[...]', '.m', '->m'.
std::size_t lvalueend(const ctext &c, std::size_t i) {
    while (i < c.size()) {
        if (c.is(i, "[")) {
            i = c.match[i] + 1;
        } else if ((c.is(i, ".") || c.is(i, "->")) && c.word(i + 1)) {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

bool compoundoperator(std::string_view t) {
    return t == "+=" || t == "-=" || t == "*=" || t == "/=" || t == "%=" || t == "&=" ||
           t == "^=" || t == "|=" || t == "<<=" || t == ">>=";
}

}  // namespace

const char *sramhelpers() { return helpers; }

void sramaccesses(program &p) {
    const ctext &c = p.c;
    if (!c.paired) {
        return;
    }
    for (std::size_t i = 0; i + 2 < c.size(); ++i) {
        // A pointer into SRAM: a cast of its address, or one in parentheses.
        if (!c.is(i, "(") || (i > 0 && c.is(i - 1, "(") && c.match[i - 1] == c.match[i] + 1)) {
            continue;
        }
        std::uint32_t address = 0;
        std::size_t end = 0;
        std::size_t cast = none;
        if (!constantpointer(p, i, address, end, cast) || !sramaddress(address)) {
            continue;
        }
        // The lvalue: `*P`, `P[...]`, `P->m`, with what follows of it.
        std::size_t first = 0;
        std::size_t last = 0;
        if (i > 0 && c.is(i - 1, "*") && unary(p, i - 1)) {
            first = i - 1;
            last = end;
            // `(*P).m`: the member is part of it.
            while (first > 0 && c.is(first - 1, "(") && c.match[first - 1] == last) {
                --first;
                ++last;
            }
            last = lvalueend(c, last);
        } else if ((c.is(end, "[") || c.is(end, "->")) && typename_(p, i) == false) {
            first = i;
            last = lvalueend(c, end);
        } else {
            continue;
        }
        if (unevaluated(p, first)) {
            continue;
        }
        // The lvalue with the parentheses around it, for what stands beside.
        std::size_t b = first;
        std::size_t e = last;
        while (b > 0 && c.is(b - 1, "(") && c.match[b - 1] == e) {
            --b;
            ++e;
        }
        if ((b > 0 && c.is(b - 1, "&") && unary(p, b - 1)) || c.is(e, "(")) {
            continue;  // its address, or a call through it
        }
        const int id = p.r.add(construct::sram, b, e - 1);
        const std::string n = std::to_string(id);
        const std::string ptr = "__qf_p" + n;
        const std::string val = "__qf_v" + n;
        const std::string open = "(__extension__ ({ __auto_type " + ptr + " = &(";
        const std::string temporary = "__typeof__((0, *" + ptr + ")) " + val;
        const std::string load = "__qf_sramload(&" + val + ", " + ptr + ", sizeof " + val + "); ";
        const std::string store = "__qf_sramstore(" + ptr + ", &" + val + ", sizeof " + val + "); ";
        const std::string t = c.at(e).empty() ? std::string() : std::string(c.at(e));
        if (t == "=") {
            const std::size_t to = assignmentend(c, e + 1);
            if (to == e + 1) {
                continue;
            }
            p.r.constructs[static_cast<std::size_t>(id)].last = to - 1;
            p.r.replace(id, b, to,
                        {literal(open), original(first, last), literal("); " + temporary + " = ("),
                         original(e + 1, to), literal("); " + store + val + "; }))")});
        } else if (compoundoperator(t)) {
            const std::size_t to = assignmentend(c, e + 1);
            if (to == e + 1) {
                continue;
            }
            p.r.constructs[static_cast<std::size_t>(id)].last = to - 1;
            p.r.replace(id, b, to,
                        {literal(open), original(first, last),
                         literal("); " + temporary + "; " + load + val + " " + t + " ("),
                         original(e + 1, to), literal("); " + store + val + "; }))")});
        } else if (t == "++" || t == "--") {
            p.r.constructs[static_cast<std::size_t>(id)].last = e;
            p.r.replace(
                id, b, e + 1,
                {literal(open), original(first, last),
                 literal("); " + temporary + "; " + load + "__typeof__((0, *" + ptr + ")) __qf_o" +
                         n + " = " + val + t + "; " + store + "__qf_o" + n + "; }))")});
        } else if (b > 0 && (c.is(b - 1, "++") || c.is(b - 1, "--")) && unary(p, b - 1)) {
            const std::string op(c.at(b - 1));
            p.r.constructs[static_cast<std::size_t>(id)].first = b - 1;
            p.r.replace(id, b - 1, e,
                        {literal(open), original(first, last),
                         literal("); " + temporary + "; " + load + op + val + "; " + store + val +
                                 "; }))")});
        } else {
            // A read; an array is its address.
            p.r.replace(
                id, b, e,
                {literal(open), original(first, last),
                 literal("); __builtin_choose_expr(!__builtin_types_compatible_p(__typeof__(*" +
                         ptr + "), __typeof__((0, *" + ptr + "))), *" + ptr + ", ({ " + temporary +
                         "; " + load + val + "; })); }))")});
        }
    }
}
