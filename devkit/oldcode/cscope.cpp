/*
 * Reads the tokens of a preprocessed C file once, front to back, and ties each name it can follow
 * to the declaration visible at that point, by C's scope rules. Declarations, function bodies,
 * statements and expressions are read by mutually recursive methods that pass token indices along
 * and share one table of visible names with an undo log. Binding happens during the walk, so a
 * name has to be declared before the tokens that use it are read. Operands that C does not
 * evaluate are bound too, but flagged. The lookups at the end work on the finished result: one
 * finds the function around a token, the other tells whether a token starts a type.
 */
#include "cscope.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// readspecifiers tests `typedef` and `static` before it asks this, because those two set flags of
// their own; the other words here only show that a declaration has begun.
bool storageword(std::string_view w) {
    return w == "static" || w == "extern" || w == "typedef" || w == "register" || w == "auto" ||
           w == "_Thread_local" || w == "__thread" || w == "inline" || w == "__inline" ||
           w == "__inline__" || w == "_Noreturn";
}

bool qualifierword(std::string_view w) {
    return w == "const" || w == "volatile" || w == "restrict" || w == "__restrict" ||
           w == "__restrict__" || w == "__volatile__" || w == "_Atomic" || w == "__const";
}

// Only the built-in type names. Whether a typedef name is a type depends on the scope it stands
// in, so that is asked of istypedef instead.
bool typeword(std::string_view w) {
    return w == "void" || w == "char" || w == "short" || w == "int" || w == "long" ||
           w == "float" || w == "double" || w == "signed" || w == "unsigned" || w == "_Bool" ||
           w == "_Complex" || w == "__signed__" || w == "__int128" || w == "__auto_type" ||
           w == "_Float32" || w == "_Float64" || w == "__fp16" || w == "__builtin_va_list" ||
           w == "__complex__" || w == "__complex" || w == "__float128" || w == "_Float16" ||
           w == "_Float32x" || w == "_Float64x" || w == "_Float128" || w == "__bf16" ||
           w == "_Decimal32" || w == "_Decimal64" || w == "_Decimal128" || w == "__int128_t" ||
           w == "__uint128_t";
}

// Most methods take the index of a token and return the index just after what they read. Brackets
// are jumped through c.match, so the walk needs a file whose brackets all pair up; readscopes
// checks that first.
struct walker {
    const ctext &c;
    cscope &s;
    // How deep blocks, statements and struct bodies nest here; past a bound
    // the rest is skipped unbound, so the stack stays small.
    int nesting = 0;
    // Counts a level for as long as it lives, so each early return gives the level back. The count
    // is raised before the test: level 500 is still read, 501 is not. A braced block inside
    // another costs two levels, one in statement and one in block.
    struct deeper {
        int &nesting;
        explicit deeper(int &n) : nesting(++n) {}
        ~deeper() { --nesting; }
        bool toodeep() const { return nesting > 500; }
    };
    // The declaration each name has in the innermost scope that declares it,
    // and what to put back when that scope ends.
    std::unordered_map<std::string_view, int> visible;
    std::vector<std::pair<std::string_view, int>> undo;
    std::vector<std::size_t> scopes;  // where each open scope's undo entries start

    void enter() { scopes.push_back(undo.size()); }
    // Entries are undone newest first, so a name declared twice in one scope gets back what it had
    // before the scope. If x was declaration 3 outside and became 7 and then 9 inside, the log
    // holds (x, 3), (x, 7), and undoing them gives 7 and then 3. A negative id means that the name
    // was not visible at all.
    void leave() {
        const std::size_t from = scopes.back();
        scopes.pop_back();
        while (undo.size() > from) {
            const auto &[name, before] = undo.back();
            if (before < 0) {
                visible.erase(name);
            } else {
                visible[name] = before;
            }
            // This has to come last: name and before are references into the entry that it
            // removes.
            undo.pop_back();
        }
    }
    int lookup(std::string_view name) const {
        auto found = visible.find(name);
        return found == visible.end() ? -1 : found->second;
    }
    // A nearer declaration hides the typedef: after `typedef int T;` a block with `int T;` makes T
    // an object until the block ends.
    bool istypedef(std::size_t i) const {
        if (!c.name(i)) {
            return false;
        }
        const int d = lookup(c.at(i));
        return d >= 0 && s.decls[static_cast<std::size_t>(d)].what == declared::typedefname;
    }
    // Stores a declaration and returns the id that its name stands for, which need not be the new
    // entry's. With `extern int a; int a = 5;` at file scope decls gets two entries, both tokens
    // `a` bind to the first, and the first takes over the initialiser. d.name must be a real
    // token, as it is used as an index.
    int declare(const declaration &d) {
        const int id = static_cast<int>(s.decls.size());
        s.decls.push_back(d);
        s.declares[d.name] = 1;
        const std::string_view name = c.at(d.name);
        // A second file-scope declaration of the same name is the same
        // object: uses keep naming the first (its definition may come later).
        const int before = lookup(name);
        if (d.filescope && before >= 0 && s.decls[static_cast<std::size_t>(before)].filescope &&
            scopes.size() == 1) {
            s.bind[d.name] = before;
            if (d.init != notoken || d.body != notoken) {
                // The definition: its initialiser and body describe the object.
                declaration &first = s.decls[static_cast<std::size_t>(before)];
                if (d.init != notoken) {
                    first.init = d.init;
                    first.initend = d.initend;
                }
                if (d.body != notoken) {
                    first.body = d.body;
                    // The body uses the names of the definition's own parameters, so the
                    // prototype's list, which may have other names, is replaced.
                    first.parameters = d.parameters;
                }
                // Once static, the function or object stays so: a definition may leave out the
                // `static` that its prototype had.
                first.isstatic = first.isstatic || d.isstatic;
            }
            return before;
        }
        // The old binding is logged before it is replaced, otherwise leave() could not bring it
        // back.
        undo.emplace_back(name, before);
        visible[name] = id;
        s.bind[d.name] = id;
        return id;
    }

    void mark(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < c.size(); ++i) {
            s.unevaluated[i] = 1;
        }
    }

    // The end of the unary expression that starts at token i (the operand
    // of a sizeof without parentheses).
    std::size_t unaryend(std::size_t i) const {
        // For `sizeof *p[i].m + n` the star is passed here, `p` is the primary, `[i]` and `.m` are
        // suffixes, and the end is the `+`, so n still counts as evaluated.
        while (i < c.size() &&
               (c.is(i, "*") || c.is(i, "&") || c.is(i, "-") || c.is(i, "+") || c.is(i, "!") ||
                c.is(i, "~") || c.is(i, "++") || c.is(i, "--") || c.is(i, "sizeof"))) {
            ++i;
        }
        // A '(' is met here only after a prefix operator, since the caller deals with `sizeof (`
        // itself. A '{' right after the ')' makes it a compound literal, whose list is part of the
        // operand.
        if (c.is(i, "(")) {
            i = c.match[i] + 1;
            if (c.is(i, "{")) {
                i = c.match[i] + 1;
            }
        } else if (i < c.size()) {
            ++i;
        }
        while (i < c.size()) {
            if (c.is(i, "[") || c.is(i, "(")) {
                i = c.match[i] + 1;
            } else if ((c.is(i, ".") || c.is(i, "->")) && c.word(i + 1)) {
                i += 2;
            } else if (c.is(i, "++") || c.is(i, "--")) {
                ++i;
            } else {
                break;
            }
        }
        return i;
    }

    // Binds the names of tokens [from, to), an expression or an
    // initialiser; statement expressions are blocks.
    void expression(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < c.size(); ++i) {
            const token &t = c.tokens[i];
            if (t.what == kind::word) {
                const std::string_view w = c.at(i);
                if (w == "sizeof" || w == "__typeof__" || w == "typeof" || w == "__typeof" ||
                    w == "_Alignof" || w == "__alignof__" || w == "__builtin_types_compatible_p" ||
                    w == "__builtin_offsetof") {
                    // This only sets flags. The loop carries on into the operand, so the names
                    // inside are bound like any others.
                    mark(i + 1, c.is(i + 1, "(") ? c.match[i + 1] + 1 : unaryend(i + 1));
                    continue;
                }
                // Only the controlling expression, up to the first comma outside brackets, is
                // unevaluated. In `_Generic(f(a, b), int: g)` the comma between a and b is jumped
                // with its brackets, so `f(a, b)` is marked and g is not.
                if (w == "_Generic" && c.is(i + 1, "(")) {
                    std::size_t j = i + 2;
                    while (j < c.match[i + 1] && !c.is(j, ",")) {
                        j = c.is(j, "(") || c.is(j, "[") || c.is(j, "{") ? c.match[j] + 1 : j + 1;
                    }
                    mark(i + 2, j);
                    continue;
                }
                if (w == "struct" || w == "union" || w == "enum") {
                    // One less than the token after the type, because the loop adds one. With a
                    // single scope open this is file scope, and constants of an enum defined here
                    // belong to the file.
                    i = tagged(i, scopes.size() == 1) - 1;
                    continue;
                }
                // A name after `.` or `->` is a member's, in a namespace of its own: `p->count`
                // binds p but leaves count unbound, even when a variable count is visible.
                if (!iskeyword(w) && !(i > 0 && (c.is(i - 1, ".") || c.is(i - 1, "->")))) {
                    s.bind[i] = lookup(w);
                }
                continue;
            }
            if (c.is(i, "(") && c.is(i + 1, "{")) {
                block(i + 1);
                // Jumps to the closing brace. Reading the inside again here would bind its names a
                // second time, after the block's scope is gone, and overwrite the right bindings
                // with outer ones.
                i = c.match[i + 1];
            }
        }
    }

    // `struct|union|enum [tag] [{ ... }]` at token i: the token after it.
    // An enum's constants are declared where the enum stands.
    std::size_t tagged(std::size_t i, bool filescope) {
        const deeper level(nesting);
        const bool isenum = c.is(i, "enum");
        ++i;
        while (c.is(i, "__attribute__") && c.is(i + 1, "(")) {
            i = c.match[i + 1] + 1;
        }
        // Tags have their own namespace in C, so the tag is passed without binding it, whatever
        // ordinary name is spelled the same.
        if (c.word(i) && !iskeyword(c.at(i))) {
            ++i;  // the tag
        }
        if (!c.is(i, "{")) {
            return i;
        }
        const std::size_t close = c.match[i];
        // The body is given up but its end is still returned, so the caller reads on behind it.
        if (level.toodeep()) {
            return close + 1;
        }
        if (isenum) {
            for (std::size_t j = i + 1; j < close; ++j) {
                if (c.name(j) && (c.is(j - 1, "{") || c.is(j - 1, ","))) {
                    // Constants are declared one by one, so a later value can use an earlier
                    // constant: in `enum { A = 1, B = A + 1 }` the second A binds to the first.
                    declare(makedecl(j, i, declared::enumconstant, filescope));
                    std::size_t k = j + 1;
                    if (c.is(k, "=")) {
                        const std::size_t end = assignmentend(c, k + 1);
                        expression(k + 1, end);
                        k = end;
                    }
                    // The value has been read already; this lets the loop land on the token after
                    // it, normally the comma that the next constant is recognised by.
                    j = k - 1;
                }
            }
        } else {
            // Members are no declarations of the scope; what they name in
            // their array sizes and types is bound as an expression, and
            // enums inside declare their constants here.
            for (std::size_t j = i + 1; j < close; ++j) {
                if (c.is(j, "enum") || c.is(j, "struct") || c.is(j, "union")) {
                    // Structs nested in the body go the same way, and filescope is handed down, so
                    // an enum inside a file-scope struct declares file-scope constants.
                    j = tagged(j, filescope) - 1;
                } else if (c.is(j, "[")) {
                    expression(j + 1, c.match[j]);
                    j = c.match[j];
                } else if (c.name(j) && istypedef(j)) {
                    s.bind[j] = lookup(c.at(j));
                }
            }
        }
        return close + 1;
    }

    struct specifiers {
        std::size_t end = notoken;  // the first token after them
        bool any = false;           // a type or storage word, or a typedef name
        bool istypedef = false;
        bool isstatic = false;
        bool isvolatile = false;
    };

    // Reads specifiers in whatever order they stand and stops at the first token that is none,
    // normally the start of the declarator. Callers use `any` to tell a declaration from an
    // expression: `T * x;` is a declaration if T is a typedef name here, and a product otherwise.
    specifiers readspecifiers(std::size_t i, bool filescope) {
        specifiers sp;
        bool type = false;
        while (i < c.size()) {
            const std::string_view w = c.at(i);
            if (!c.word(i)) {
                break;
            }
            if (w == "__extension__") {
                ++i;
                continue;
            }
            if (w == "typedef") {
                sp.istypedef = sp.any = true;
            } else if (w == "static") {
                sp.isstatic = sp.any = true;
            } else if (storageword(w) || qualifierword(w)) {
                // This covers the specifiers only. In `int *volatile p` the qualifier comes after
                // the star, is passed by readdeclarator, and does not set the flag.
                sp.isvolatile = sp.isvolatile || w == "volatile" || w == "__volatile__";
                sp.any = true;
            } else if (typeword(w)) {
                sp.any = type = true;
            } else if (w == "struct" || w == "union" || w == "enum") {
                i = tagged(i, filescope);
                sp.any = type = true;
                continue;
            } else if ((w == "__attribute__" || w == "__declspec" || w == "_Alignas") &&
                       c.is(i + 1, "(")) {
                i = c.match[i + 1] + 1;
                continue;
            } else if ((w == "__typeof__" || w == "typeof" || w == "__typeof") &&
                       c.is(i + 1, "(")) {
                // Callers go on from the end of the specifiers and do not hand them to
                // expression(), so the operand of typeof has to be bound and marked here.
                expression(i + 1, c.match[i + 1] + 1);
                mark(i + 1, c.match[i + 1] + 1);
                i = c.match[i + 1] + 1;
                sp.any = type = true;
                continue;
            } else if (!type && istypedef(i)) {
                // Taken as a type only while no type has been seen. In `int T;`, with T a typedef
                // name outside, T is the name being declared and must be left to the declarator.
                s.bind[i] = lookup(w);
                sp.any = type = true;
            } else {
                break;
            }
            ++i;
        }
        sp.end = i;
        return sp;
    }

    // pointer, array and function tell what the name itself is, so at most one of them is set;
    // elementpointer adds that an array holds pointers. `int *f(void)` is a function and not a
    // pointer.
    struct declarator {
        std::size_t name = notoken;
        std::size_t end = notoken;  // the first token after it
        bool function = false;
        bool pointer = false;
        bool array = false;
        bool elementpointer = false;
        std::vector<int> parameters;  // a function declarator's, declared
    };

    // The declarator at token i: its name and what the name is first (a
    // pointer, an array, a function); its array sizes are bound as
    // expressions, its parameters declared in a scope of their own.
    declarator readdeclarator(std::size_t i) {
        declarator d;
        std::size_t outerstars = 0;  // before any grouping bracket
        std::size_t innerstars = 0;  // inside the innermost one, before the name
        std::vector<std::size_t> groups;
        while (i < c.size()) {
            if (c.is(i, "*")) {
                ++(groups.empty() ? outerstars : innerstars);
                ++i;
            } else if (c.word(i) && qualifierword(c.at(i))) {
                ++i;
            } else if (c.is(i, "__attribute__") && c.is(i + 1, "(")) {
                i = c.match[i + 1] + 1;
            } else if (c.is(i, "(") && !c.is(i + 1, ")") && !istypedef(i + 1) &&
                       !(c.word(i + 1) && (typeword(c.at(i + 1)) || qualifierword(c.at(i + 1))))) {
                // Reached only if neither ')' nor a type name follows the bracket; `int ()` or
                // `int (T)` without a name has a parameter list there and no group.
                groups.push_back(i);
                innerstars = 0;
                ++i;
            } else {
                break;
            }
        }
        if (c.name(i)) {
            d.name = i;
            ++i;
        }
        // What follows the name first says what it is; later suffixes and
        // the closing brackets of the groups say what that holds.
        bool first = true;
        // Reads outwards from the name. In `int (*p)[4]` the group closes first with a star in it,
        // so p is a pointer and the later `[4]` does not make it an array. In `int *(*a[4])(void)`
        // the `[4]` comes first, so a is an array, and the star in the group then makes its
        // elements pointers.
        for (;;) {
            if (c.is(i, "[")) {
                expression(i + 1, c.match[i]);
                if (first) {
                    d.array = true;
                }
                i = c.match[i] + 1;
            } else if (c.is(i, "(")) {
                // The list is read even when it belongs to what the name points to, so that the
                // names in it are bound; only a function's own parameters are kept in the result.
                std::vector<int> ids = parameters(i);
                if (first) {
                    d.function = true;
                    d.parameters = std::move(ids);
                }
                i = c.match[i] + 1;
            } else if (c.is(i, ")") && !groups.empty() && c.match[i] == groups.back()) {
                if (first && innerstars > 0) {
                    d.pointer = true;
                } else if (d.array && innerstars > 0) {
                    d.elementpointer = true;
                }
                groups.pop_back();
                innerstars = 0;
                ++i;
            } else {
                break;
            }
            first = false;
        }
        // Stars before any group bind weakest, so they are applied last: `int *p` had no suffix
        // and is a pointer, `int *a[4]` is an array of pointers.
        if (first && outerstars > 0) {
            d.pointer = true;
        } else if (d.array && outerstars > 0 && !d.elementpointer) {
            d.elementpointer = true;
        }
        d.end = i;
        return d;
    }

    declaration makedecl(std::size_t name, std::size_t first, declared what, bool filescope) {
        // Token 0 is a valid index, so an absent initialiser or body is written as notoken and not
        // as zero.
        declaration d{};
        d.name = name;
        d.first = first;
        d.declarator = name;
        d.init = d.initend = d.body = notoken;
        d.what = what;
        d.filescope = filescope;
        return d;
    }

    // A parameter list `( ... )` at token i, in a scope of its own: the
    // parameters declared.
    std::vector<int> parameters(std::size_t i) {
        std::vector<int> ids;
        const std::size_t last = c.match[i];
        // With a scope of its own a parameter can be used by later ones, as n in `int f(int n, int
        // a[n])`, and is gone after the ')'. A definition makes them visible again with
        // redeclare().
        enter();
        std::size_t j = i + 1;
        while (j < last) {
            std::size_t end = j;
            // Looks for the comma that ends this parameter; commas within brackets, as in `int
            // (*g)(int, int)`, are jumped with them.
            while (end < last && !c.is(end, ",")) {
                end =
                    c.is(end, "(") || c.is(end, "[") || c.is(end, "{") ? c.match[end] + 1 : end + 1;
            }
            specifiers sp = readspecifiers(j, false);
            if (sp.any) {
                declarator d = readdeclarator(sp.end);
                // Parameters without a name are not declared, so `(void)` gives an empty list and
                // `(int, int b)` one id. A place in the list is therefore not always the
                // argument's position.
                if (d.name != notoken) {
                    declaration p = makedecl(
                        d.name, j, d.function ? declared::function : declared::object, false);
                    p.parameter = true;
                    p.declarator = sp.end;
                    p.pointer = d.pointer;
                    p.array = d.array;
                    p.elementpointer = d.elementpointer;
                    ids.push_back(declare(p));
                }
            } else if (c.name(j) && j + 1 == end) {
                // An identifier list: `f(a, b)`.
                declaration p = makedecl(j, j, declared::object, false);
                p.parameter = true;
                ids.push_back(declare(p));
            }
            j = end + 1;
        }
        leave();
        return ids;
    }

    // A definition's parameters, visible in its body.
    void redeclare(const std::vector<int> &ids) {
        // To be called after enter(), so that the body's leave() hides the parameters again. No
        // new declarations are made: uses in the body bind to the ids that the parameter list
        // already gave.
        for (int id : ids) {
            const std::string_view name = c.at(s.decls[static_cast<std::size_t>(id)].name);
            undo.emplace_back(name, lookup(name));
            visible[name] = id;
        }
    }

    // A declaration at token i whose specifiers have been read: its
    // declarators up to the ';' (or a function definition's body). The
    // token after it.
    std::size_t declarators(std::size_t start, const specifiers &sp, bool filescope) {
        std::size_t i = sp.end;
        while (i < c.size()) {
            if (c.is(i, ";")) {
                return i + 1;
            }
            const std::size_t from = i;
            declarator d = readdeclarator(i);
            if (d.end == i && d.name == notoken) {
                return skip(i);
            }
            i = d.end;
            // Attributes and asm labels may stand between the declarator and its initialiser or
            // body, as in `int x asm("name") = 1;`.
            while ((c.is(i, "__attribute__") || c.is(i, "asm") || c.is(i, "__asm__") ||
                    c.is(i, "__asm")) &&
                   c.is(i + 1, "(")) {
                i = c.match[i + 1] + 1;
            }
            // typedef is tested before function: `typedef int F(int);` declares a type name and no
            // function.
            declaration decl = makedecl(d.name, start,
                                        sp.istypedef ? declared::typedefname
                                        : d.function ? declared::function
                                                     : declared::object,
                                        filescope);
            decl.declarator = from;
            decl.parameters = d.parameters;
            decl.isstatic = sp.isstatic;
            decl.isvolatile = sp.isvolatile;
            decl.pointer = d.pointer;
            decl.array = d.array;
            decl.elementpointer = d.elementpointer;
            // A function definition: its body (after old-style parameter
            // declarations, if any).
            if (d.function && !sp.istypedef && filescope && d.name != notoken) {
                // Old-style parameter declarations may stand before the body.
                std::size_t k = i;
                // Only looks ahead for the '{' and binds nothing yet: in `int f(a) int a; { ... }`
                // the declaration of a has to be read inside the function's scope, which is not
                // open at this point.
                while (typestart(c, s, k) || c.is(k, "register")) {
                    while (k < c.size() && !c.is(k, ";") && !c.is(k, "{")) {
                        k = c.is(k, "(") || c.is(k, "[") ? c.match[k] + 1 : k + 1;
                    }
                    k += c.is(k, ";") ? 1 : 0;
                }
                if (c.is(k, "{")) {
                    decl.body = k;
                    // The function is declared before its scope opens, so the body can call it and
                    // the name stays visible afterwards. If a prototype came first, id is the
                    // prototype's, and declare() has given that entry the body.
                    const int id = d.name != notoken ? declare(decl) : -1;
                    enter();
                    redeclare(d.parameters);
                    // Old-style declarations of the parameters.
                    std::size_t j = i;
                    // Each of these declares its name again in the same scope, so the body's uses
                    // bind to the typed declaration and not to the entry from the identifier list.
                    while (j < k) {
                        specifiers old = readspecifiers(j, false);
                        j = old.any ? declarators(j, old, false) : skip(j);
                    }
                    items(k + 1, c.match[k]);
                    leave();
                    if (id >= 0) {
                        // Added in file order, and only for file-scope functions; the binary
                        // search in cscope::function depends on both.
                        s.definitions.push_back(id);
                    }
                    return c.match[k] + 1;
                }
            }
            if (c.is(i, "=")) {
                const std::size_t end = assignmentend(c, i + 1);
                decl.init = i + 1;
                decl.initend = end;
                if (d.name != notoken) {
                    declare(decl);  // visible in its own initialiser
                }
                expression(i + 1, end);
                i = end;
            } else if (d.name != notoken) {
                declare(decl);
            }
            if (c.is(i, ":")) {  // a bit-field's width
                const std::size_t end = assignmentend(c, i + 1);
                expression(i + 1, end);
                i = end;
            }
            if (c.is(i, ",")) {
                // The next declarator shares the specifiers but not the stars: in `static int a,
                // *b;` both are static and only b is a pointer.
                ++i;
                continue;
            }
            if (c.is(i, ";")) {
                return i + 1;
            }
            return skip(i);
        }
        return i;
    }

    // Past what cannot be followed: to the token after the next ';' at this
    // depth, or to the closing brace of the block it stands in.
    std::size_t skip(std::size_t i) {
        // Also the ordinary way of an expression statement such as `x = y;`, so whatever is passed
        // is still bound. A bracketed group is handed over whole, which lets expression() see a
        // `({`. Single tokens work as well, because it looks at neighbours beyond its range, such
        // as the `->` before a member's name.
        while (i < c.size()) {
            if (c.is(i, ";")) {
                return i + 1;
            }
            if (c.is(i, "}")) {
                // The brace belongs to the enclosing block and is not passed. The result may then
                // equal i, which is why callers that loop move on by at least one token.
                return i;
            }
            if (c.is(i, "(") || c.is(i, "[") || c.is(i, "{")) {
                expression(i, c.match[i] + 1);
                i = c.match[i] + 1;
            } else {
                expression(i, i + 1);
                ++i;
            }
        }
        return i;
    }

    // A block whose '{' is token i.
    void block(std::size_t i) {
        const deeper level(nesting);
        if (level.toodeep()) {
            return;
        }
        enter();
        items(i + 1, c.match[i]);
        leave();
    }

    // Block items from token i to token `end` (a closing brace).
    void items(std::size_t i, std::size_t end) {
        while (i < end) {
            const std::size_t next = statement(i, end);
            i = next > i ? next : i + 1;
        }
    }

    // One block item at token i; the token after it.
    std::size_t statement(std::size_t i, std::size_t end) {
        const deeper level(nesting);
        if (level.toodeep()) {
            return skip(i);
        }
        const std::string_view w = c.at(i);
        if (w == "{") {
            block(i);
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
                return skip(i);
            }
            expression(i + 2, c.match[i + 1]);
            // The inner statement takes an `else` before this one can look for it, so in `if (a)
            // if (b) x; else y;` the else goes with `if (b)`, as C has it.
            std::size_t next = statement(c.match[i + 1] + 1, end);
            if (w == "if" && c.is(next, "else")) {
                next = statement(next + 1, end);
            }
            return next;
        }
        if (w == "for") {
            if (!c.is(i + 1, "(")) {
                return skip(i);
            }
            const std::size_t close = c.match[i + 1];
            // The loop has a scope around its head and body: in `for (int i = 0; i < n; ++i)` i is
            // visible in the condition, the step and the body, and gone after the loop.
            enter();
            std::size_t j = i + 2;
            specifiers sp = readspecifiers(j, false);
            if (sp.any) {
                // Reads through the first ';', so j is at the condition. The branch without a
                // declaration reaches the same place with its last ++j.
                j = declarators(j, sp, false);
            } else {
                while (j < close && !c.is(j, ";")) {
                    ++j;
                }
                expression(i + 2, j);
                ++j;
            }
            // Condition and step are bound in one go; the ';' between them means nothing to
            // expression().
            expression(j, close);
            const std::size_t next = statement(close + 1, end);
            leave();
            return next;
        }
        if (w == "do") {
            // The body comes first and closes its own scope, so the condition after `while` cannot
            // name what the body's block declared.
            const std::size_t next = statement(i + 1, end);
            if (c.is(next, "while") && c.is(next + 1, "(")) {
                expression(next + 2, c.match[next + 1]);
                return c.match[next + 1] + 1 + (c.is(c.match[next + 1] + 1, ";") ? 1 : 0);
            }
            return next;
        }
        if (w == "else") {
            return statement(i + 1, end);
        }
        if (w == "goto") {
            if (c.is(i + 1, "*")) {
                return skip(i);
            }
            // Passes `goto`, the label and the ';'. Labels are not ordinary names, so the label
            // stays unbound; `goto *p` has an expression, which skip() binds.
            return i + 3;
        }
        if (w == "case") {
            std::size_t j = i + 1;
            while (j < end && !c.is(j, ":")) {
                j = c.is(j, "(") ? c.match[j] + 1 : j + 1;
            }
            expression(i + 1, j);
            // The label counts as an item by itself; in a block, the statement behind the colon is
            // read as the next item.
            return j + 1;
        }
        if (w == "default" && c.is(i + 1, ":")) {
            return i + 2;
        }
        if (c.name(i) && c.is(i + 1, ":") && !istypedef(i)) {
            return i + 2;  // a label
        }
        if (w == "__label__") {
            return skip(i);
        }
        if (w == "_Static_assert") {
            return skip(i);
        }
        if ((w == "asm" || w == "__asm__" || w == "__asm") && !c.is(i + 1, "(")) {
            // asm volatile (...): the operands name variables.
            return skip(i);
        }
        specifiers sp = readspecifiers(i, false);
        // A declaration needs a declarator before its '='. Where '=' follows the specifiers
        // directly, as in `T = 1;`, the tokens are read as an expression.
        if (sp.any && !(sp.end < c.size() && c.is(sp.end, "=") && !sp.istypedef)) {
            return declarators(i, sp, false);
        }
        return skip(i);
    }

    // One external declaration at token i; the token after it.
    std::size_t external(std::size_t i) {
        const std::string_view w = c.at(i);
        if (w == ";") {
            return i + 1;
        }
        if (w == "__extension__") {
            return i + 1;
        }
        if ((w == "asm" || w == "__asm__" || w == "__asm" || w == "_Static_assert") &&
            c.is(i + 1, "(")) {
            return skip(i);
        }
        specifiers sp = readspecifiers(i, true);
        // Without any specifier: an old definition of implicit int.
        const std::size_t next = declarators(i, sp, true);
        return next > i ? next : i + 1;
    }
};

}  // namespace

// Finds the first body that ends at or after token i, then checks that it has also begun. With
// bodies at tokens 10 to 20 and 30 to 50, token 35 gives the second function, while 25 also
// arrives at the second but lies before its '{' and gives -1. The braces count as inside, the
// parameter list does not.
int cscope::function(std::size_t i) const {
    // The bodies do not nest and come in order.
    std::size_t low = 0;
    std::size_t high = definitions.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const declaration &d = decls[static_cast<std::size_t>(definitions[mid])];
        if (c->match[d.body] < i) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low < definitions.size()) {
        const declaration &d = decls[static_cast<std::size_t>(definitions[low])];
        if (d.body <= i && i <= c->match[d.body]) {
            return definitions[low];
        }
    }
    return -1;
}

cscope readscopes(const ctext &c) {
    cscope s;
    // The result keeps a pointer to c and does not copy it, so the text must outlive the scopes;
    // cscope::function reads its bracket table.
    s.c = &c;
    s.bind.assign(c.size(), -1);
    s.declares.assign(c.size(), 0);
    s.unevaluated.assign(c.size(), 0);
    // The walk jumps from bracket to bracket, so with unpaired ones nothing is read: each token
    // keeps -1 and there are no declarations.
    if (!c.paired) {
        return s;
    }
    walker w{c, s, 0, {}, {}, {}};
    // The file scope. It is the only one open between external declarations, which is what the
    // tests for scopes.size() == 1 rely on.
    w.enter();
    std::size_t i = 0;
    while (i < c.size()) {
        const std::size_t next = w.external(i);
        i = next > i ? next : i + 1;
    }
    w.leave();
    return s;
}

// A typedef name is judged by the binding recorded at this very token, so a variable that hides
// the typedef gives false, and so does an unbound name. Storage words such as `static` or
// `register` do not count as the start of a type.
bool typestart(const ctext &c, const cscope &s, std::size_t i) {
    if (!c.word(i)) {
        return false;
    }
    const std::string_view w = c.at(i);
    if (typeword(w) || qualifierword(w) || w == "struct" || w == "union" || w == "enum" ||
        w == "__typeof__" || w == "typeof" || w == "__typeof") {
        return true;
    }
    const int d = s.bind[i];
    return d >= 0 && s.decls[static_cast<std::size_t>(d)].what == declared::typedefname;
}
