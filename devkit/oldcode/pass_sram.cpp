// Every access to SRAM (an address that folds to SRAM, or a pointer, table,
// member or parameter that holds one: fixedaccesses in passes.h) moves the
// bytes that the C types say, one byte at a time, as SRAM's 8-bit bus needs:
// reads, stores, compound assignments, ++ and --, whole objects or a part,
// in any expression. The value goes through a temporary of the access's
// type, so C's conversions are GCC's own; a bit-field goes through a
// temporary of the struct it lies in:
//
//   x = *(u16 *)(SRAM + 4);   ->  x = (__extension__ ({ __auto_type __qf_p7 =
//                                   &(*(u16 *)(SRAM + 4)); ... load 2 bytes ...}));
//   *(u32 *)A /= 6;           ->  load 4 bytes, divide, store 4 bytes
//
// An array that is only named (a member `->name`) is no access: it stays the
// address it is.
#include <string>
#include <utility>
#include <vector>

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

bool compoundoperator(std::string_view t) {
    return t == "+=" || t == "-=" || t == "*=" || t == "/=" || t == "%=" || t == "&=" ||
           t == "^=" || t == "|=" || t == "<<=" || t == ">>=";
}

}  // namespace

const char *sramhelpers() { return helpers; }

void sramaccesses(passview &p) {
    const ctext &c = p.c;
    if (!c.paired) {
        return;
    }
    const std::vector<fixedaccess> found = fixedaccesses(p);
    const cmodel &m = modelof(p);
    for (const fixedaccess &a : found) {
        if (a.where != memory::sram) {
            continue;
        }
        // The lvalue [first, last), and with the parentheses around it
        // [b, e), and what it stands in.
        const cnode &lvalue = m.nodes[static_cast<std::size_t>(a.node)];
        const std::size_t first = lvalue.first;
        const std::size_t last = lvalue.last + 1;
        const int o = outside(m, a.node);
        const std::size_t b = m.nodes[static_cast<std::size_t>(o)].first;
        const std::size_t e = m.nodes[static_cast<std::size_t>(o)].last + 1;
        const int up = m.nodes[static_cast<std::size_t>(o)].parent;
        const cnode *around = up >= 0 ? &m.nodes[static_cast<std::size_t>(up)] : nullptr;
        const int id = p.r.add(construct::sram, b, e - 1);
        const std::string n = std::to_string(id);
        const std::string ptr = "__qf_p" + n;
        const std::string val = "__qf_v" + n;
        const std::string open = "(__extension__ ({ __auto_type " + ptr + " = &(";
        const std::string temporary = "__typeof__((0, *" + ptr + ")) " + val;
        const std::string load = "__qf_sramload(&" + val + ", " + ptr + ", sizeof " + val + "); ";
        const std::string store = "__qf_sramstore(" + ptr + ", &" + val + ", sizeof " + val + "); ";
        const bool stored = around != nullptr && around->what == nodekind::assign && around->a == o;
        const std::string t = stored ? std::string(c.at(around->op)) : std::string();
        if (lvalue.what == nodekind::member && typeat(m, lvalue.type).bitfield) {
            // A bit-field: the struct it lies in goes through a temporary,
            // loaded byte by byte, changed there and stored back.
            const std::string field = val + "." + std::string(c.at(lvalue.op + 1));
            const cnode &base = m.nodes[static_cast<std::size_t>(lvalue.a)];
            std::vector<piece> pieces = {literal(open)};
            if (c.is(lvalue.op, "->")) {
                pieces.push_back(literal("*("));
                pieces.push_back(original(base.first, base.last + 1));
                pieces.push_back(literal(")"));
            } else {
                pieces.push_back(original(base.first, base.last + 1));
            }
            pieces.push_back(literal("); " + temporary + "; " + load));
            std::size_t from = b;
            std::size_t to = e;
            if (stored) {
                to = around->last + 1;
                pieces.push_back(literal(field + " " + t + " ("));
                pieces.push_back(original(e + 1, to));
                pieces.push_back(literal("); " + store + field + "; }))"));
            } else if (around != nullptr && around->what == nodekind::postfix) {
                to = e + 1;
                pieces.push_back(literal("__typeof__(" + field + " + 0) __qf_o" + n + " = " +
                                         field + std::string(c.at(around->op)) + "; " + store +
                                         "__qf_o" + n + "; }))"));
            } else if (around != nullptr && around->what == nodekind::unary &&
                       (c.is(around->op, "++") || c.is(around->op, "--"))) {
                from = around->op;
                pieces.push_back(literal(std::string(c.at(around->op)) + field + "; " + store +
                                         field + "; }))"));
            } else {
                pieces.push_back(literal(field + "; }))"));
            }
            p.r.constructs[static_cast<std::size_t>(id)].first = from;
            p.r.constructs[static_cast<std::size_t>(id)].last = to - 1;
            replacekeepinglines(p, id, from, to, std::move(pieces));
        } else if (stored && t == "=") {
            const std::size_t to = around->last + 1;
            p.r.constructs[static_cast<std::size_t>(id)].last = to - 1;
            replacekeepinglines(
                p, id, b, to,
                {literal(open), original(first, last), literal("); " + temporary + " = ("),
                 original(e + 1, to), literal("); " + store + val + "; }))")});
        } else if (stored && compoundoperator(t)) {
            const std::size_t to = around->last + 1;
            p.r.constructs[static_cast<std::size_t>(id)].last = to - 1;
            replacekeepinglines(p, id, b, to,
                                {literal(open), original(first, last),
                                 literal("); " + temporary + "; " + load + val + " " + t + " ("),
                                 original(e + 1, to), literal("); " + store + val + "; }))")});
        } else if (around != nullptr && around->what == nodekind::postfix) {
            const std::string op(c.at(around->op));
            p.r.constructs[static_cast<std::size_t>(id)].last = e;
            replacekeepinglines(
                p, id, b, e + 1,
                {literal(open), original(first, last),
                 literal("); " + temporary + "; " + load + "__typeof__((0, *" + ptr + ")) __qf_o" +
                         n + " = " + val + op + "; " + store + "__qf_o" + n + "; }))")});
        } else if (around != nullptr && around->what == nodekind::unary &&
                   (c.is(around->op, "++") || c.is(around->op, "--"))) {
            const std::string op(c.at(around->op));
            p.r.constructs[static_cast<std::size_t>(id)].first = around->op;
            replacekeepinglines(p, id, around->op, e,
                                {literal(open), original(first, last),
                                 literal("); " + temporary + "; " + load + op + val + "; " + store +
                                         val + "; }))")});
        } else {
            // A read; an array is its address.
            replacekeepinglines(
                p, id, b, e,
                {literal(open), original(first, last),
                 literal("); __builtin_choose_expr(!__builtin_types_compatible_p(__typeof__(*" +
                         ptr + "), __typeof__((0, *" + ptr + "))), *" + ptr + ", ({ " + temporary +
                         "; " + load + val + "; })); }))")});
        }
    }
}
