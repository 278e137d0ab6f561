// GCC as the judge of what the compile step reached. Each program is built
// by a build of the kit's own sources that takes arm-none-eabi-gcc from PATH,
// where a recording stand-in keeps, for every compile the kit runs, its
// input, its object and GCC's dumps (-fdump-tree-ccp1, -fdump-tree-optimized,
// the RTL expand and the symbol table). The compile whose object is the
// main.o the kit left is the one judged:
//  - every memory reference that GCC folded to a constant address in I/O
//    (0x04000000-0x040003FF) or SRAM (0x0E000000-0x0FFFFFFF) is volatile,
//    and each SRAM one is one byte wide;
//  - every variable that an interrupt handler (a function installed at
//    0x03007FFC or a mirror, stored in IntrTable, given to irqset, or
//    reached from one by calls, function-pointer variables and tables) writes
//    is read as volatile outside the handlers;
//  - what must stay ordinary memory is not made volatile.
// Drive C's own gcc builds each program too: the same object, and no
// construct built as today's GCC builds it where a clean build is expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

// Both kits get these arguments. The source is named relative to the folder of the run and there
// is no -o, so each object lands as main.o in that folder, where buildboth reads it. At -O3 GCC
// carries addresses through variables and inlined calls, and the judge sees them as constants.
const std::vector<std::string> compile = {"-c", "-O3", "-mthumb-interwork", "main.c"};

// ---- The recording cross tool ---------------------------------------------

std::string shellquoted(const std::string &text) {
    // Inside single quotes the shell gives no character a meaning except the closing quote, so
    // that is the one character handled apart. A path with spaces or dollar signs thus passes
    // through the script unchanged.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Closes the quoted run, adds an escaped quote and opens a new run: it's becomes
            // 'it'\''s'. The doubled backslash here is one backslash in the script.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// An arm-none-eabi-gcc that runs the real one. A compile (-c) gets a folder
// of its own in `record`: its input (read from standard input when it is
// "-"), GCC's dumps, its status and its object.
std::string recorder(const std::string &record) {
    // The loop takes each argument off the front and puts it back at the end, n times, so "$@"
    // ends in its first order with "-" replaced. Standard input can be read just once, so it is
    // saved to a file and GCC compiles that file. The dump options go last. A failed compile keeps
    // its folder with a status but no object.o, and the script exits with GCC's own status so that
    // the kit acts as it would with the real compiler. A call without -c runs the real tool and
    // records nothing.
    return "#!/bin/sh\n"
           "real=" +
           shellquoted(QF_ARM_GCC) + "\nrecord=" + shellquoted(record) +
           "\n"
           "case \" $* \" in *\" -c \"*) ;; *) exec \"$real\" \"$@\" ;; esac\n"
           "run=$(mktemp -d \"$record/compile.XXXXXX\") || exit 126\n"
           "out=\n"
           "source=\n"
           "prev=\n"
           "n=$#\n"
           "while [ \"$n\" -gt 0 ]; do\n"
           "  arg=$1\n"
           "  shift\n"
           "  n=$((n - 1))\n"
           "  if [ \"$prev\" = -o ]; then\n"
           "    out=$arg\n"
           "  elif [ \"$arg\" = - ]; then\n"
           "    cat > \"$run/input\"\n"
           "    arg=$run/input\n"
           "  elif [ -f \"$arg\" ] && [ \"$prev\" != -include ]; then\n"
           "    cp \"$arg\" \"$run/input\"\n"
           "    source=$arg\n"
           "  fi\n"
           "  prev=$arg\n"
           "  set -- \"$@\" \"$arg\"\n"
           "done\n"
           // Without -o, GCC names the object after the source, in the folder.
           "case \"$out:$source\" in :*.c) out=$(basename \"$source\" .c).o ;; esac\n"
           "printf '%s\\n' \"$@\" > \"$run/args\"\n"
           "\"$real\" \"$@\" -fdump-tree-ccp1 -fdump-tree-optimized -fdump-rtl-expand "
           "-fdump-ipa-cgraph -dumpdir \"$run/\"\n"
           "status=$?\n"
           "echo \"$status\" > \"$run/status\"\n"
           "if [ \"$status\" = 0 ] && [ -n \"$out\" ]; then cp \"$out\" \"$run/object.o\"; fi\n"
           "exit \"$status\"\n";
}

// Runs either kit's gcc in `folder` with the shared arguments. `path` decides which cross compiler
// a kit finds: buildboth puts the recorder's folder first for one kit and passes an empty string
// for the other.
runresult runkit(const std::string &gcc, const std::string &folder, const std::string &path) {
    runoptions options;
    options.terminal = false;
    options.args = compile;
    options.path = path;
    return runin(gcc, folder, options);
}

// The dumps of one compile, each file's text by its kind.
struct dumps {
    // ccp1 is an early GIMPLE pass and optimized the last GIMPLE dump, so judge looks at
    // references both before and after most of the optimizing. expand is the dump that gives
    // widths, and cgraph names what is a function and what a variable.
    std::string ccp1, optimized, expand, cgraph;
    // The text this compile was given. No check reads it; the Spellings test prints it beside the
    // faults.
    std::string input;
};

// GCC puts a pass number between the source's name and the pass's name (main.c.033t.ccp1), and the
// number changes from one GCC to the next, so a dump is found by its ending alone.
std::string withsuffix(const std::string &folder, const std::string &suffix) {
    std::error_code ec;
    // With `ec` a folder that cannot be read gives an empty loop instead of an exception, and the
    // caller gets an empty string. The order of the entries is unspecified, so a folder should
    // hold one file per suffix.
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first: without it the subtraction could wrap below zero and
        // compare would throw for a name shorter than the suffix.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return readfile(entry.path().string());
        }
    }
    return std::string();
}

// ---- GCC's dumps -----------------------------------------------------------
//
// GIMPLE writes a reference through an address as MEM[(TYPE *)ADDRESS], or
// MEM <ACCESS TYPE> [(TYPE *)ADDRESS] where the access type differs; a
// constant address in decimal with a B suffix ("67108864B"), an offset
// after " + ", dependence notes (" clique 1 base 1") after that. A volatile
// reference has "volatile" in its type, or its statement is marked {v}
// ("x ={v} MEM[...]"). The RTL expand dump gives each memory reference its
// size: "[ALIAS MEM[(TYPE *)ADDRESS]+OFFSET SSIZE AALIGN]".

struct memref {
    // A half-open range: `end` is one past the closing bracket. touches() uses it to ask whether a
    // name lies inside the reference, and judge() to search on behind it.
    std::size_t begin = 0, end = 0;  // its text in the line
    // Where both types are printed the access type comes first and a space divides them, so one
    // search for "volatile" covers either.
    std::string type;                // the pointer type and the access type
    std::string address;             // the address text
    bool constant = false;           // the address starts with a constant
    // Modulo 2^32, and of use only when `constant` is true. A term that is not a constant is not
    // in it.
    std::uint32_t value = 0;         // and is this one, offsets added
};

// The bracketed group that opens at text[i] with `open`, to its partner.
std::size_t closing(const std::string &text, std::size_t i, char open, char close) {
    // text[i] must be the opening bracket. Only the given pair is counted, so a type with brackets
    // of its own, such as a pointer to a function pointer, is passed over whole; other kinds of
    // bracket are ignored. Unbalanced text gives npos, which callers must test before they use the
    // result as an index.
    int depth = 0;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] == open) {
            ++depth;
        } else if (text[j] == close && --depth == 0) {
            return j;
        }
    }
    return std::string::npos;
}

// True for a number with the B suffix and nothing else: "67108864B" gives 0x04000000, while "_5"
// or a bare "3" gives false and leaves `value` as it was.
bool constantterm(const std::string &term, std::uint32_t &value) {
    static const std::regex number("^(-?)([0-9]+)B$");
    std::smatch m;
    if (!std::regex_match(term, m, number)) {
        return false;
    }
    const unsigned long long magnitude = std::strtoull(m[2].str().c_str(), nullptr, 10);
    value = static_cast<std::uint32_t>(magnitude);
    if (m[1].length() > 0) {
        // Unsigned subtraction wraps, so "-2B" becomes 0xFFFFFFFE, and adding that to a base
        // address takes 2 away modulo 2^32.
        value = 0u - value;
    }
    return true;
}

// Finds the references from left to right. "MEM[(u16 *)67108864B + 6B]" gives the type "u16 *",
// the address text "67108864B + 6B" and the value 0x04000006. The expand dump prints the same form
// inside its own brackets, so judge() uses this for RTL lines as well.
std::vector<memref> memrefs(const std::string &line) {
    std::vector<memref> refs;
    std::size_t at = 0;
    while ((at = line.find("MEM", at)) != std::string::npos) {
        // False where MEM is the tail of a longer identifier. Such a hit is stepped over by the
        // test further down, which also drops a MEM without "[(" behind it.
        const bool word = (at == 0 || !(std::isalnum(static_cast<unsigned char>(line[at - 1])) ||
                                        line[at - 1] == '_'));
        std::size_t i = at + 3;
        memref ref;
        ref.begin = at;
        if (word && line.compare(i, 2, " <") == 0) {
            const std::size_t end = closing(line, i + 1, '<', '>');
            if (end == std::string::npos) {
                // With no partner for "<" the rest of the line cannot be split, so the scan ends
                // and the references found so far are returned.
                break;
            }
            // The space keeps the access type apart from the pointer type that is appended below.
            ref.type = line.substr(i + 2, end - i - 2) + " ";
            i = end + 1;
            if (i < line.size() && line[i] == ' ') {
                ++i;
            }
        }
        // The test of i against the size must come before the ones that index or compare: it
        // bounds i + 1 by the line's length, the last position that compare accepts without
        // throwing.
        if (!word || i >= line.size() || line[i] != '[' || line.compare(i + 1, 1, "(") != 0) {
            at += 3;
            continue;
        }
        const std::size_t typeend = closing(line, i + 1, '(', ')');
        const std::size_t end = closing(line, i, '[', ']');
        // A type that closes behind the reference's own bracket means the brackets were not paired
        // as expected, and the substr below would get a length that wrapped.
        if (typeend == std::string::npos || end == std::string::npos || typeend > end) {
            at += 3;
            continue;
        }
        ref.type += line.substr(i + 2, typeend - i - 2);
        ref.address = line.substr(typeend + 1, end - typeend - 1);
        const std::size_t notes = ref.address.find(" clique ");
        if (notes != std::string::npos) {
            // Dependence notes are GCC's aliasing data, not part of the address. Left on, they
            // would make the last term fail constantterm, and a plain "67108870B" would no longer
            // count as constant.
            ref.address.resize(notes);
        }
        // Terms joined by " + "; the first a constant for a constant address.
        std::vector<std::string> terms;
        std::size_t from = 0;
        // Pushes at least one term even for an empty address, so terms[0] exists below. For the
        // last term the length computed from npos is larger than what is left, and substr cuts it
        // to the end.
        while (true) {
            const std::size_t plus = ref.address.find(" + ", from);
            terms.push_back(ref.address.substr(from, plus - from));
            if (plus == std::string::npos) {
                break;
            }
            from = plus + 3;
        }
        std::uint32_t value = 0;
        // The first term decides. An address that starts with an SSA name stays non-constant even
        // if a constant is added to it later in the text.
        if (constantterm(terms[0], value)) {
            ref.constant = true;
            for (std::size_t t = 1; t < terms.size(); ++t) {
                std::uint32_t offset = 0;
                // A variable offset adds nothing, so an indexed reference keeps the sum of its
                // constants: "234881024B + _5" has the value 0x0E000000 and still counts as SRAM.
                if (constantterm(terms[t], offset)) {
                    value += offset;
                }
            }
            ref.value = value;
        }
        ref.end = end + 1;
        refs.push_back(ref);
        // Goes on behind the whole reference, so nothing inside its brackets is reported a second
        // time.
        at = end + 1;
    }
    return refs;
}

// Both range tests include their end points. An unsigned address compares as a plain number, so
// 0x04000400 is already outside I/O.
bool ioaddress(std::uint32_t a) { return a >= 0x04000000u && a <= 0x040003FFu; }
// Covers the mirror at 0x0F000000 too, which the `mirror` spelling and one case of the Judge test
// use.
bool sramaddress(std::uint32_t a) { return a >= 0x0E000000u && a <= 0x0FFFFFFFu; }
// The BIOS's interrupt vector, 0x03007FFC, and its mirrors in IWRAM.
bool vectoraddress(std::uint32_t a) { return (a >> 24) == 3 && (a & 0x7FFF) == 0x7FFC; }

// Digits are upper case and not padded to eight, so 0x0E000010 prints as 0xE000010. The fault
// texts that the Judge test expects are spelled that way.
std::string hex(std::uint32_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

// One function of a GIMPLE dump: its statements, trimmed.
struct gimplefunction {
    // As printed behind ";; Function ", up to the first space. findhandlers matches it with the
    // names in the symbol table and with callees in statements.
    std::string name;
    // Also holds the declarations at the top of a body, since these end in a semicolon too.
    // sides() turns away those without an assignment.
    std::vector<std::string> statements;
};

// Takes spaces and tabs from both ends and a carriage return from the end. A blank line gives an
// empty string.
std::string trimmed(const std::string &line) {
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t\r");
    // The npos test guards the substr, which would throw if it started at npos.
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// A small state machine: a header line starts a function, a line that is just "{" opens its body
// and one that is just "}" closes it. Inside a body only lines that end in a semicolon are kept,
// so labels and the condition lines of an if are dropped. Text before the first header is skipped.
std::vector<gimplefunction> functions(const std::string &dump) {
    std::vector<gimplefunction> list;
    std::istringstream in(dump);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line.rfind(";; Function ", 0) == 0) {
            gimplefunction f;
            // The length of ";; Function ". judge() uses the same 12 on the expand dump.
            const std::size_t start = 12;
            f.name = line.substr(start, line.find(' ', start) - start);
            list.push_back(f);
            body = false;
            continue;
        }
        if (list.empty()) {
            continue;
        }
        const std::string t = trimmed(line);
        if (t == "{") {
            body = true;
        } else if (t == "}") {
            body = false;
        } else if (body && !t.empty() && t.back() == ';' &&
                   t.find("{CLOBBER") == std::string::npos) {
            // A clobber marks a variable's end of life, not an access.
            list.back().statements.push_back(t);
        }
    }
    return list;
}

// The symbol table of -fdump-ipa-cgraph: "NAME/ORDER (ASM) @0x...", then
// "  Type: function ..." or "  Type: variable ...", and "  References:
// NAME/ORDER (addr) ...".
struct symbols {
    // Names without their "/ORDER" number, so that they compare equal to the names in GIMPLE
    // statements.
    std::set<std::string> functions, variables;
    std::set<std::string> addressed;                          // functions whose address is taken
    std::map<std::string, std::set<std::string>> references;  // by what refers
    std::map<std::string, std::set<std::string>> calls;       // before any inlining
};

// Each entry starts with a head line in column 0, and the indented lines below it belong to
// `current` until the next head. If a name is printed again, its sets only grow, so a call or
// reference seen in one table is kept even when another lacks it.
symbols readsymbols(const std::string &dump) {
    symbols s;
    static const std::regex head("^([A-Za-z_][A-Za-z0-9_.]*)/[0-9]+ \\(.*");
    static const std::regex reference("([A-Za-z_][A-Za-z0-9_.]*)/[0-9]+ \\(addr\\)");
    static const std::regex callee("([A-Za-z_][A-Za-z0-9_.]*)/[0-9]+");
    std::istringstream in(dump);
    std::string line, current;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, head)) {
            current = m[1].str();
        } else if (line.rfind("  Type: function", 0) == 0 && !current.empty()) {
            // Only the type line tells a function from a variable; the head line looks the same
            // for both.
            s.functions.insert(current);
        } else if (line.rfind("  Type: variable", 0) == 0 && !current.empty()) {
            s.variables.insert(current);
        } else if (line == "  Address is taken." && !current.empty()) {
            // Recorded for functions and variables alike. findhandlers filters by `functions`
            // where it uses the set.
            s.addressed.insert(current);
        } else if (line.rfind("  References:", 0) == 0 && !current.empty()) {
            // Takes just the references marked (addr). For a table such as IntrTable[14] =
            // {handler} this is where the initialiser's functions show up, as no statement stores
            // them.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), reference);
                 it != std::sregex_iterator(); ++it) {
                s.references[current].insert((*it)[1].str());
            }
        } else if (line.rfind("  Calls:", 0) == 0 && !current.empty()) {
            // A callee needs no (addr) mark, so each NAME/ORDER on the line counts.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), callee);
                 it != std::sregex_iterator(); ++it) {
                s.calls[current].insert((*it)[1].str());
            }
        }
    }
    return s;
}

// A name in a GIMPLE statement: an identifier, or an SSA name
// ("flag.1_11", "p_3(D)").
struct nameat {
    // The text as printed, with the SSA version and "(D)" included: "flag.1_11" is a different
    // name from "flag". resolve() and touches() rely on that to tell a loaded copy from the
    // variable.
    std::string name;
    std::size_t at;
};

// Finds each name with its position, which touches() needs to look at the character before it and
// to place it inside a reference. Words of a type, such as "unsigned", come out too; they match no
// symbol and do no harm.
std::vector<nameat> names(const std::string &text) {
    static const std::regex name("[A-Za-z_][A-Za-z0-9_]*(\\.[0-9]+_[0-9]+)?(\\(D\\))?");
    std::vector<nameat> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position());
        // The regex can start in the middle of a token. In "67108864B" it finds the B behind a
        // digit, and in "B.reg[1]" it finds reg behind a dot; neither names a variable.
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                       text[at - 1] == '.' || text[at - 1] == '$')) {
            continue;  // a member, or the rest of a number
        }
        found.push_back({it->str(), at});
    }
    return found;
}

// The two sides of an assignment statement; false for another statement.
bool sides(const std::string &statement, std::string &left, std::string &right, bool &marked) {
    // " ={v} " is searched for first because it does not contain " = ". `marked` is set even when
    // the function returns false. The right side keeps its semicolon: "flag.0_1 ={v} flag;" splits
    // into "flag.0_1" and "flag;" with `marked` true.
    std::size_t at = statement.find(" ={v} ");
    std::size_t width = 6;
    marked = at != std::string::npos;
    if (!marked) {
        at = statement.find(" = ");
        width = 3;
    }
    // A condition is not an assignment, even if some " = " could be found in its text.
    if (at == std::string::npos || statement.rfind("if (", 0) == 0) {
        return false;
    }
    left = statement.substr(0, at);
    right = statement.substr(at + width);
    return true;
}

// Whether `text` refers to the memory of the variable: by its name, an
// element or member of it, or its address inside a MEM.
bool touches(const std::string &text, const std::string &variable) {
    // Names are compared whole, so "flag.0_1" does not touch "flag". "table[2]" and "B.reg[1]"
    // touch table and B, because names() reports the first part and skips the member.
    const std::vector<memref> refs = memrefs(text);
    for (const nameat &n : names(text)) {
        if (n.name != variable) {
            continue;
        }
        // Taking an address is not an access: "p_1 = &table;" does not touch table, while
        // "MEM[(int *)&table + 4B]" does. The name must lie strictly inside the reference's text.
        if (n.at > 0 && text[n.at - 1] == '&') {
            for (const memref &r : refs) {
                if (n.at > r.begin && n.at < r.end) {
                    return true;
                }
            }
            continue;
        }
        return true;
    }
    return false;
}

// A statement that calls: "[LHS = ]CALLEE (ARGS);".
bool call(const std::string &statement, std::string &callee, std::string &args) {
    // GIMPLE prints a space before the argument list of a call. The callee may be an SSA name, as
    // in "fp.0_1 ();", and then resolve() has to find the functions it can be.
    static const std::regex shape(
        "^(?:.* = )?([A-Za-z_][A-Za-z0-9_]*(?:\\.[0-9]+_[0-9]+)?(?:\\(D\\))?) \\((.*)\\);$");
    std::smatch m;
    if (!std::regex_match(statement, m, shape)) {
        return false;
    }
    // Both outputs are written before the keyword test, so they are meaningful only when the
    // result is true.
    callee = m[1].str();
    args = m[2].str();
    return callee != "if" && callee != "return" && callee != "switch" && callee != "goto";
}

// What GCC's dumps of one compile say.
struct judgement {
    // One text per fault, with the dump and the function it was seen in; an empty list means the
    // compile passes.
    std::vector<std::string> faults;
    // Counts a reference once in each dump where it appears, so it is not a number of source
    // accesses. What matters is zero: a program in which GCC folded no such address would pass the
    // checks without testing anything.
    int hardware = 0;  // constant I/O and SRAM references seen
    // Joined from both dumps. `handlers` also holds the functions that handlers reach.
    std::set<std::string> handlers, flags;
};

// Which functions are interrupt handlers or reached from one, and what they
// write, by one GIMPLE dump and the symbol table.
struct handlerview {
    // Includes the handlers themselves and names that have no body in the dump, such as a callee
    // from the symbol table alone.
    std::set<std::string> reached;
    std::set<std::string> written;
};

// Works in three steps: index the definitions and stores, resolve the values installed as handlers
// into root functions, then follow calls from the roots and collect what those functions write. It
// reads one dump at a time because SSA names differ between dumps.
handlerview findhandlers(const std::vector<gimplefunction> &dump, const symbols &s) {
    static const std::regex ssaname("^[A-Za-z_][A-Za-z0-9_]*(\\.[0-9]+_[0-9]+)?(\\(D\\))?$");
    // A function can have a body in the dump and yet be missing from the symbol table's set, so
    // both sources are joined.
    std::set<std::string> functionnames = s.functions;
    for (const gimplefunction &f : dump) {
        functionnames.insert(f.name);
    }
    // Per function: SSA definitions; all stores by variable.
    std::map<std::string, std::map<std::string, std::string>> definitions;
    // Each store keeps the function it stands in beside the stored text, because an SSA name in
    // that text has a meaning only there.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> storedinto;
    for (const gimplefunction &f : dump) {
        for (const std::string &statement : f.statements) {
            std::string left, right;
            bool marked = false;
            // Statements that assign nothing define no name and store nothing. Calls without a
            // result are looked at further down instead.
            if (!sides(statement, left, right, marked)) {
                continue;
            }
            // A bare name that is not a global is an SSA name or a local, so its right side is its
            // value. Globals are left out here because they can be stored from several functions;
            // the loop below collects those stores.
            if (std::regex_match(left, ssaname) && s.variables.count(left) == 0) {
                std::string value = right;
                if (!value.empty() && value.back() == ';') {
                    value.pop_back();
                }
                definitions[f.name][left] = value;
            }
            for (const std::string &v : s.variables) {
                // A store to an element or a member counts for the whole variable, so
                // "IntrTable[0] = handler" is filed under IntrTable.
                if (touches(left, v)) {
                    storedinto[v].push_back({f.name, right});
                }
            }
        }
    }
    // The functions that a value can be.
    std::function<void(const std::string &, const std::string &, std::set<std::string> &,
                       std::set<std::string> &)>
        resolve = [&](const std::string &in, const std::string &value, std::set<std::string> &out,
                      std::set<std::string> &seen) {
            // The key is the function and the text, divided by a newline that neither can contain,
            // since both come from single lines. Without this guard two pointers copied into each
            // other would recurse without end.
            if (!seen.insert(in + "\n" + value).second) {
                return;
            }
            // A value is resolved name by name, so "(unsigned int) handler" gives handler and the
            // words of the cast fall through all the branches.
            for (const nameat &n : names(value)) {
                // A known function ends the search for this name. The branches below try a
                // definition in the same function, then a parameter, then a global.
                if (functionnames.count(n.name) != 0 && s.variables.count(n.name) == 0) {
                    out.insert(n.name);
                    continue;
                }
                auto defs = definitions.find(in);
                if (defs != definitions.end()) {
                    // An SSA name is replaced by its definition and resolved again in the same
                    // function, so a copy of a copy still leads back to the function or variable
                    // it came from.
                    auto def = defs->second.find(n.name);
                    if (def != defs->second.end()) {
                        resolve(in, def->second, out, seen);
                        continue;
                    }
                }
                // A parameter's value: any function whose address is taken.
                if (n.name.size() > 3 && n.name.compare(n.name.size() - 3, 3, "(D)") == 0) {
                    // Which caller gave the argument is not traced, so each function whose address
                    // is taken is a candidate. This can name too many handlers but does not lose
                    // one that was passed by its address.
                    for (const std::string &f : s.addressed) {
                        if (s.functions.count(f) != 0) {
                            out.insert(f);
                        }
                    }
                    continue;
                }
                if (s.variables.count(n.name) != 0) {
                    // The recursion can run this line again and add empty entries to `storedinto`.
                    // std::map leaves its other elements in place, so the vector being walked
                    // stays valid. Each stored text is resolved in the function that stores it.
                    for (const auto &[where, stored] : storedinto[n.name]) {
                        resolve(where, stored, out, seen);
                    }
                    // An initialiser is not a statement in any function, so its functions come
                    // from the symbol table's references. "void (*onvblank)(void) = setflag;"
                    // resolves to setflag this way.
                    auto refs = s.references.find(n.name);
                    if (refs != s.references.end()) {
                        for (const std::string &r : refs->second) {
                            if (functionnames.count(r) != 0) {
                                out.insert(r);
                            }
                        }
                    }
                }
            }
        };
    // The roots are the functions installed as handlers: stored at the vector or a mirror, passed
    // to irqset, or held in IntrTable.
    std::set<std::string> roots;
    // One set can serve all the roots because all results go into the same `roots`: a value met
    // before has already added its functions.
    std::set<std::string> seen;
    for (const gimplefunction &f : dump) {
        for (const std::string &statement : f.statements) {
            std::string left, right, callee, args;
            bool marked = false;
            if (sides(statement, left, right, marked)) {
                // Only the left side is searched, so reading the vector installs nothing. The
                // address must be a folded constant, and 0x03FFFFFC counts because its low 15 bits
                // are 0x7FFC.
                for (const memref &r : memrefs(left)) {
                    if (r.constant && vectoraddress(r.value)) {
                        resolve(f.name, right, roots, seen);
                    }
                }
            }
            // All the arguments are resolved together. The mask in "1, handler" is a number and
            // adds no function.
            if (call(statement, callee, args) && callee == "irqset") {
                resolve(f.name, args, roots, seen);
            }
        }
    }
    if (s.variables.count("IntrTable") != 0) {
        // No function has an empty name, so the definitions are skipped and the table's stores and
        // initialiser are used.
        resolve("", "IntrTable", roots, seen);
    }
    // What they call: directly, or through a value that resolves.
    handlerview view;
    // The order of the work does not matter. A name can be queued many times, but the insert into
    // `reached` lets it through once, which also ends the walk for functions that call each other.
    std::vector<std::string> work(roots.begin(), roots.end());
    while (!work.empty()) {
        const std::string name = work.back();
        work.pop_back();
        if (!view.reached.insert(name).second) {
            continue;
        }
        auto calls = s.calls.find(name);
        // Direct calls come from the symbol table, which still lists those that inlining has
        // removed from the statements.
        if (calls != s.calls.end()) {
            work.insert(work.end(), calls->second.begin(), calls->second.end());
        }
        for (const gimplefunction &f : dump) {
            if (f.name != name) {
                continue;
            }
            for (const std::string &statement : f.statements) {
                std::string callee, args, left, right;
                bool marked = false;
                if (call(statement, callee, args)) {
                    // Fresh sets for each call. With a shared `seen`, a value resolved for an
                    // earlier call would return at once and leave `targets` without its functions.
                    std::set<std::string> targets, again;
                    resolve(f.name, callee, targets, again);
                    work.insert(work.end(), targets.begin(), targets.end());
                }
                if (sides(statement, left, right, marked)) {
                    for (const std::string &v : s.variables) {
                        // IntrTable holds handlers and is not a flag, so a handler that changes it
                        // does not make plain reads of it elsewhere a fault.
                        if (v != "IntrTable" && touches(left, v)) {
                            view.written.insert(v);
                        }
                    }
                }
            }
        }
    }
    return view;
}

// Three passes: volatility of constant I/O and SRAM references in both GIMPLE dumps, width of SRAM
// references in the RTL, and plain reads of handler-written variables in both GIMPLE dumps. The
// last needs the handlers and flags of both dumps joined first.
judgement judge(const dumps &d) {
    judgement j;
    const symbols s = readsymbols(d.cgraph);
    const std::vector<gimplefunction> early = functions(d.ccp1);
    const std::vector<gimplefunction> late = functions(d.optimized);
    // Constant I/O and SRAM references, volatile or not.
    for (const auto &[dumpname, dump] :
         {std::pair{"ccp1", &early}, std::pair{"optimized", &late}}) {
        for (const gimplefunction &f : *dump) {
            for (const std::string &statement : f.statements) {
                const std::vector<memref> refs = memrefs(statement);
                // GCC puts {v} on the statement, not on one of its operands.
                const bool marked = statement.find(" ={v} ") != std::string::npos;
                for (const memref &r : refs) {
                    // With two references in a marked statement the mark does not say which one is
                    // volatile, so then the type must say it. For a copy between two hardware
                    // addresses each side is judged by its own type.
                    const bool isvolatile = r.type.find("volatile") != std::string::npos ||
                                            (marked && refs.size() == 1);
                    if (!r.constant || !(ioaddress(r.value) || sramaddress(r.value))) {
                        continue;
                    }
                    // Counted before the volatility test, so faulty references add to the total as
                    // well.
                    ++j.hardware;
                    if (!isvolatile) {
                        j.faults.push_back(std::string(dumpname) + ", " + f.name + ": " +
                                           hex(r.value) + " is not volatile: " + statement);
                    }
                }
            }
        }
    }
    // SRAM references wider than a byte, by their size in the RTL.
    static const std::regex size("^\\+-?[0-9]+ S([0-9]+) ");
    // A volatile 16-bit access passes the check above, yet SRAM takes one byte at a time. GIMPLE
    // gives no size in its text, so the width is read from the expand dump.
    std::istringstream expand(d.expand);
    std::string line, function;
    while (std::getline(expand, line)) {
        if (line.rfind(";; Function ", 0) == 0) {
            // Remembered only to name the function in a fault; RTL lines are judged wherever they
            // stand.
            function = line.substr(12, line.find(' ', 12) - 12);
        }
        for (const memref &r : memrefs(line)) {
            if (!r.constant || !sramaddress(r.value)) {
                continue;
            }
            // The attributes follow the MEM_EXPR, after any member or index.
            const std::size_t close = line.find(']', r.end);
            // In "[1 MEM[(u16 *)251658256B]+0 S2 A16]" the reference ends at the inner bracket,
            // the plus starts "+0 S2 ", and the size is 2. The fault then reads "SRAM at 0xF000010
            // is 2 bytes wide".
            std::size_t plus = line.find('+', r.end);
            std::smatch m;
            const std::string rest = plus == std::string::npos ? "" : line.substr(plus);
            // The plus must come before the bracket that closes the attributes, so that one later
            // in the line is not taken. If either was not found the comparison is false: npos is
            // not below anything, and npos + 1 wraps to 0.
            if (plus < close + 1 && std::regex_search(rest, m, size) &&
                std::strtoul(m[1].str().c_str(), nullptr, 10) > 1) {
                j.faults.push_back("expand, " + function + ": SRAM at " + hex(r.value) + " is " +
                                   m[1].str() + " bytes wide: " + trimmed(line));
            }
        }
    }
    // What interrupt handlers write, read outside them.
    const handlerview a = findhandlers(early, s), b = findhandlers(late, s);
    // The two views are joined because optimizing can remove a call or a store from the later
    // dump, or expose an address that the earlier one did not have as a constant. A handler or
    // flag found in either then counts for both.
    j.handlers = a.reached;
    j.handlers.insert(b.reached.begin(), b.reached.end());
    j.flags = a.written;
    j.flags.insert(b.written.begin(), b.written.end());
    for (const auto &[dumpname, dump] :
         {std::pair{"ccp1", &early}, std::pair{"optimized", &late}}) {
        for (const gimplefunction &f : *dump) {
            // Handlers and the functions they reach may read the flags plainly; the rule is for
            // the code that waits on them.
            if (j.handlers.count(f.name) != 0) {
                continue;
            }
            for (const std::string &statement : f.statements) {
                std::string left, right;
                bool marked = false;
                // A marked statement is already a volatile access, and a statement without an
                // assignment has no right side to examine.
                if (!sides(statement, left, right, marked) || marked) {
                    continue;
                }
                for (const std::string &flag : j.flags) {
                    // Only reads count: "flag.0_1 = flag;" is a fault, while a plain store to flag
                    // outside a handler is not.
                    if (touches(right, flag)) {
                        j.faults.push_back(std::string(dumpname) + ", " + f.name + ": '" + flag +
                                           "', which an interrupt handler writes, is read "
                                           "plainly: " +
                                           statement);
                    }
                }
            }
        }
    }
    return j;
}

// ---- One program through both kits ----------------------------------------

struct built {
    // True only if both kits compiled the program, their objects are equal and a recorded compile
    // with dumps matches them. `judged` must not be used otherwise.
    bool ok = false;
    // Set before the checks that can fail. The Spellings test searches it for warnings about
    // constructs left to today's GCC.
    std::string said;  // what drive C's gcc said
    dumps judged;
    std::string why;  // when not ok
};

// Headers beside main.c: their names and texts.
using headerfiles = std::vector<std::pair<std::string, std::string>>;

// Builds one source with both kits in a fresh folder and picks the dumps that belong to the object
// kept. Each return must remove the folder first, since nothing else does.
built buildboth(const std::string &source, const headerfiles &headers) {
    built b;
    const std::string folder = makefolder();
    // Each kit has a project folder of its own, so that the two main.o files can be compared and
    // neither overwrites the other.
    const std::string project = folder + "/project", plain = folder + "/plain",
                      cross = folder + "/cross", record = folder + "/record";
    for (const std::string &f : {project, plain, cross, record}) {
        fs::create_directories(f);
    }
    for (const std::string &f : {project, plain}) {
        writefile(f + "/main.c", source);
        for (const auto &[name, text] : headers) {
            writefile(f + "/" + name, text);
        }
    }
    writefile(cross + "/arm-none-eabi-gcc", recorder(record));
    // A file written as text has no execute bit, and the search through PATH would not run the
    // recorder without it.
    fs::permissions(cross + "/arm-none-eabi-gcc", fs::perms::owner_all);
    const char *path = std::getenv("PATH");
    // The recorder's folder comes first, so its arm-none-eabi-gcc is found before any other. The
    // rest of PATH stays because the script calls mktemp, cp, cat and basename. The null test is
    // needed, as adding a null pointer to a string is undefined.
    const runresult oracle = runkit(QF_ORACLEKIT "/bin/gcc", project,
                                    cross + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    const runresult real = runkit(QF_DEVKIT "/bin/gcc", plain, std::string());
    b.said = real.output;
    const std::string object = readfile(project + "/main.o");
    // Both must succeed before the objects are compared. The output of both kits goes into `why`,
    // since either may hold the reason.
    if (oracle.status != 0 || real.status != 0 || object.empty()) {
        b.why = "the kit did not compile it:\n" + real.output + oracle.output;
        removefolder(folder);
        return b;
    }
    // The dumps come from the recorded kit alone. Only when its object equals that of drive C's
    // gcc, byte for byte, do they speak for drive C's gcc too.
    if (readfile(plain + "/main.o") != object) {
        b.why = "drive C's gcc and the recorded build of the kit made different objects";
        removefolder(folder);
        return b;
    }
    // The compile whose object the kit kept. Where the rewritten text gives
    // the object of the source as written, it is the rewritten one (a second
    // compile of preprocessed text) that the kit kept.
    std::vector<std::pair<bool, std::string>> runs;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(record, ec)) {
        const std::string run = entry.path().string();
        std::error_code missing;
        // A compile is matched by the bytes of its object, not by its order, because the kit may
        // run several. One without object.o failed or had no output name.
        if (fs::exists(run + "/object.o", missing) && readfile(run + "/object.o") == object) {
            // The recorder writes one argument per line, so the newlines on both sides make this
            // match a whole argument and not a part of a longer one.
            const bool second = readfile(run + "/args").find("\ncpp-output\n") != std::string::npos;
            runs.emplace_back(second, run);
        }
    }
    // false sorts before true, so the last entry is a compile of preprocessed text if there is
    // one. Among equals the folder's name decides.
    std::sort(runs.begin(), runs.end());
    if (!runs.empty()) {
        const std::string &run = runs.back().second;
        b.judged.ccp1 = withsuffix(run, ".ccp1");
        b.judged.optimized = withsuffix(run, ".optimized");
        b.judged.expand = withsuffix(run, ".expand");
        b.judged.cgraph = withsuffix(run, ".cgraph");
        b.judged.input = readfile(run + "/input");
        // Both GIMPLE dumps must be there: with empty ones judge() would find no faults and the
        // test would pass without having looked at anything.
        b.ok = !b.judged.optimized.empty() && !b.judged.ccp1.empty();
    }
    if (!b.ok) {
        b.why = "main.o is the object of no recorded compile with dumps";
    }
    removefolder(folder);
    return b;
}

// The words shared by the kit's warnings about a construct it did not rewrite, such as those
// listed in tests/oldcases.h. A spelling that must build cleanly may not bring them out.
const char *const today = "is built as today's GCC builds it";

// What GCC saw, in the test's record (--gtest_output=xml).
void recordseen(const judgement &j) {
    // A std::set iterates in sorted order, so the recorded text does not depend on the order in
    // which names were found.
    auto joined = [](const std::set<std::string> &names) {
        std::string text;
        for (const std::string &name : names) {
            text += (text.empty() ? "" : " ") + name;
        }
        return text;
    };
    ::testing::Test::RecordProperty("hardware", j.hardware);
    ::testing::Test::RecordProperty("handlers", joined(j.handlers));
    ::testing::Test::RecordProperty("flags", joined(j.flags));
}

// One indented line per fault, and an empty string for none. The Judge test searches this text, so
// the wording of the faults in judge() and of its table must change together.
std::string report(const judgement &j) {
    std::string text;
    for (const std::string &fault : j.faults) {
        text += "  " + fault + "\n";
    }
    return text;
}

// ---- The judge itself -------------------------------------------------------

// Plain GCC's dumps of a source, without the kit.
dumps plaindumps(const std::string &source) {
    // On a failed compile the dumps stay empty, and the caller has to test for that. `input` is
    // not filled in here.
    dumps d;
    const std::string folder = makefolder();
    writefile(folder + "/main.c", source);
    // The dump folder has to exist before GCC runs. The slash that ends the -dumpdir argument
    // makes GCC treat it as a folder and not as the start of file names.
    fs::create_directories(folder + "/dumps");
    runoptions options;
    options.terminal = false;
    options.args = {"-mcpu=arm7tdmi",
                    "-O3",
                    "-c",
                    "main.c",
                    "-fdump-tree-ccp1",
                    "-fdump-tree-optimized",
                    "-fdump-rtl-expand",
                    "-fdump-ipa-cgraph",
                    "-dumpdir",
                    folder + "/dumps/"};
    const runresult run = runin(QF_ARM_GCC, folder, options);
    if (run.status == 0) {
        d.ccp1 = withsuffix(folder + "/dumps", ".ccp1");
        d.optimized = withsuffix(folder + "/dumps", ".optimized");
        d.expand = withsuffix(folder + "/dumps", ".expand");
        d.cgraph = withsuffix(folder + "/dumps", ".cgraph");
    }
    removefolder(folder);
    return d;
}

// What plain GCC makes of each fault, the judge finds; the volatile
// spelling of the same program passes.
TEST(Judge, FindsWhatPlainGccMakesOfEachFaultAndPassesItsVolatileSpelling) {
    // `plain` must give a report that contains `fault`, and `fixed` must give no faults at all.
    // The expected text is only a part: the plain halfword store to SRAM, for one, is both not
    // volatile and two bytes wide.
    struct {
        const char *plain;
        const char *fixed;
        const char *fault;
    } cases[] = {
        {"int main(void) { while (*(unsigned short *)0x4000006 < 160); return 0; }",
         "int main(void) { while (*(volatile unsigned short *)0x4000006 < 160); return 0; }",
         "0x4000006 is not volatile"},
        {"int main(void) { *(unsigned short *)0x0E000010 = 0x1234; return 0; }",
         "int main(void) { *(volatile unsigned char *)0x0E000010 = 0x34; return 0; }",
         "0xE000010 is not volatile"},
        {"int main(void) { *(volatile unsigned short *)0x0F000010 = 0x1234; return 0; }",
         "int main(void) { *(volatile unsigned char *)0x0F000010 = 0x34; return 0; }",
         "SRAM at 0xF000010 is 2 bytes wide"},
        {"struct s { int a; }; int main(void) { ((volatile struct s *)0x0E000000)->a = 5; "
         "return 0; }",
         "struct s { unsigned char a; }; int main(void) { ((volatile struct s *)0x0E000000)->a = "
         "5; return 0; }",
         "SRAM at 0xE000000 is 4 bytes wide"},
        {"struct t { unsigned short count; }; int main(void) { struct t *p = (struct t "
         "*)0x4000100; p->count = 0; while (p->count < 9); return 0; }",
         "struct t { volatile unsigned short count; }; int main(void) { struct t *p = (struct t "
         "*)0x4000100; p->count = 0; while (p->count < 9); return 0; }",
         "0x4000100 is not volatile"},
        {"int f; void h(void) { f = 1; } int main(void) { *(unsigned *)0x3007FFC = (unsigned)h; "
         "while (!f); return 0; }",
         "int f; void h(void) { f = 1; } int main(void) { *(unsigned *)0x3007FFC = (unsigned)h; "
         "while (!*(volatile int *)&f); return 0; }",
         "'f', which an interrupt handler writes, is read plainly"},
        {"int f; static void (*fp)(void); static void set(void) { f = 1; } void h(void) { fp(); } "
         "void (*IntrTable[14])(void) = {h}; int main(void) { fp = set; while (!f); return 0; }",
         "int f; static void (*fp)(void); static void set(void) { f = 1; } void h(void) { fp(); } "
         "void (*IntrTable[14])(void) = {h}; int main(void) { fp = set; while (!*(volatile int "
         "*)&f); return 0; }",
         "'f', which an interrupt handler writes, is read plainly"},
    };
    for (const auto &c : cases) {
        const dumps plain = plaindumps(c.plain), fixed = plaindumps(c.fixed);
        // Without this a program that does not compile would have empty dumps, and the check that
        // `fixed` has no faults would hold for the wrong reason.
        ASSERT_FALSE(plain.optimized.empty() || fixed.optimized.empty()) << c.plain;
        const judgement bad = judge(plain), good = judge(fixed);
        const std::string found = report(bad);
        EXPECT_NE(found.find(c.fault), std::string::npos) << c.plain << "\n" << found;
        EXPECT_TRUE(good.faults.empty()) << c.fixed << "\n" << report(good);
    }
}

// ---- The fixtures of the suite ---------------------------------------------

struct fixture {
    // Ends up in the test's name, where gtest allows letters, digits and underscores only, and
    // must be unique within the suite. A new .c file in one of the folders needs a stem that fits.
    std::string name;  // for the test's name
    std::string path;
    // Put in front of the source text as it is, so it must end with a newline or it would run into
    // the first line of the program.
    std::string defines;  // what its ROM test puts before it
};

// gtest finds this by the type of its argument, so it has to stay in the namespace of `fixture`.
// The same goes for the one for `spelling`.
void PrintTo(const fixture &f, std::ostream *out) { *out << f.name; }

std::vector<fixture> fixtures() {
    const std::string top = QF_TOP;
    std::vector<fixture> list;
    // Adds the .c files of one folder and does not enter folders below it, which is why oldc and
    // layout have calls of their own.
    auto add = [&](const std::string &folder, const std::string &prefix) {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(top + "/" + folder, ec)) {
            if (entry.path().extension() == ".c") {
                files.push_back(entry.path().string());
            }
        }
        // Directory order is unspecified; sorting gives the tests the same order in each run.
        std::sort(files.begin(), files.end());
        for (const std::string &file : files) {
            const std::string name = prefix + fs::path(file).stem().string();
            // Built as written on purpose, every construct of a line whose
            // rewrite fails under its own warning (tests/oldcases.h): outside
            // the promise, as its warnings say.
            if (name != "oldc_sramchain") {
                list.push_back({name, file, ""});
            }
        }
    };
    add("tests/roms", "roms_");
    add("tests/roms/oldc", "oldc_");
    add("tests/roms/layout", "layout_");
    for (fixture &f : list) {
        // These programs use a macro that they leave to their test to define. The names compared
        // here are the prefix and the file's stem, so renaming a file must be followed here.
        if (f.name == "layout_stackguard") {
            f.defines = "#define DEPTH 60\n";
        } else if (f.name == "layout_iwramreset") {
            f.defines = "#define FLAGS RESET_IWRAM\n";
        } else if (f.name == "layout_room") {
            f.defines = "#define WORDS 10240\n";
        }
    }
    for (const char *example : {"hello", "bounce"}) {
        list.push_back(
            {std::string("examples_") + example, top + "/examples/" + example + "/main.c", ""});
    }
    // The benchmarks' ROM programs (bench/fail.c and noop.c are host programs).
    for (const char *bench : {"delays", "memory", "irq"}) {
        list.push_back({std::string("bench_") + bench, top + "/bench/" + bench + ".c", ""});
    }
    // Named by hand: the stem of this file is main, which says nothing about the program.
    list.push_back({"bench_cpu", top + "/bench/cpu/main.c", ""});
    return list;
}

// The headers beside a source, for its "..." includes.
headerfiles headersbeside(const std::string &source) {
    // Takes each .h file in the source's folder, whether or not the source includes it, since
    // nothing here reads the include lines. buildboth writes them beside main.c under the same
    // names.
    headerfiles headers;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(fs::path(source).parent_path(), ec)) {
        if (entry.path().extension() == ".h") {
            headers.emplace_back(entry.path().filename().string(), readfile(entry.path().string()));
        }
    }
    return headers;
}

class Fixtures : public ::testing::TestWithParam<fixture> {};

// A fixture with no hardware reference at all may pass here, unlike a spelling, because nothing is
// said beforehand about what each program contains. The count is kept in the test's record
// instead.
TEST_P(Fixtures, GccFindsEveryHardwareReferenceVolatile) {
    const fixture &f = GetParam();
    const built b = buildboth(f.defines + readfile(f.path), headersbeside(f.path));
    ASSERT_TRUE(b.ok) << b.why;
    const judgement j = judge(b.judged);
    recordseen(j);
    EXPECT_TRUE(j.faults.empty()) << j.faults.size() << " faults in " << f.path << ":\n"
                                  << report(j);
}

// fixtures() reads the folders while gtest registers the tests, before any of them runs, so a new
// source file becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Suite, Fixtures, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<fixture> &info) {
                             return info.param.name;
                         });

// ---- Spellings of the table ------------------------------------------------

struct spelling {
    // Joined to `name` with an underscore for the test's name, so the pair must be unique in the
    // table and fit gtest's rules for names.
    const char *family;
    const char *name;
    std::string source;  // after the prelude
    // What GCC must find: constant I/O or SRAM references (hardware), the
    // variables that handlers write (flags), variables that must stay
    // ordinary memory (plain), or nothing volatile at all (novolatile).
    bool hardware = true;
    // Each of these must be found as written by a handler. This proves that the judge recognised
    // the way the handler was installed, without which it would have no reads to examine.
    std::vector<std::string> flags = {};
    // Statements that touch these may not be volatile, while others in the same program may.
    std::vector<std::string> plain = {};
    // Stricter than `plain`: no statement of the whole program may be volatile.
    bool novolatile = false;
    std::string header = {};  // game.h beside main.c, when not empty
};

void PrintTo(const spelling &s, std::ostream *out) { *out << s.family << "_" << s.name; }

// Stands before each spelling's source, so the line numbers in GCC's messages are shifted by its
// length. irqset has a prototype and no body: the programs are compiled with -c and never linked.
const std::string prelude =
    "typedef unsigned char u8;\n"
    "typedef unsigned short u16;\n"
    "typedef unsigned int u32;\n"
    "void irqset(unsigned int mask, void (*handler)(void));\n"
    "u32 results[16];\n";

// For programs that must contain at least one constant I/O or SRAM reference; the members left out
// keep their defaults, with `hardware` true.
spelling access(const char *family, const char *name, std::string source) {
    return {family, name, std::move(source)};
}

// `hardware` is off because the vector at 0x03007FFC lies in IWRAM, outside both ranges that
// judge() counts, and many of these programs touch no other fixed address.
spelling handler(const char *name, std::string source, std::vector<std::string> flags,
                 const char *family = "install") {
    spelling s{family, name, std::move(source)};
    s.hardware = false;
    s.flags = std::move(flags);
    return s;
}

// For programs in which something must not become volatile. `hardware` is off unless a program
// mixes a register with ordinary memory, as member_of_another_struct does.
spelling ordinary(const char *name, std::string source, std::vector<std::string> plain,
                  bool novolatile, bool hardware = false) {
    spelling s{"ordinary", name, std::move(source)};
    s.hardware = hardware;
    s.plain = std::move(plain);
    s.novolatile = novolatile;
    return s;
}

// Works on a copy, so it can be wrapped around handler() inside the table. The source itself must
// include "game.h".
spelling withheader(spelling s, std::string header) {
    s.header = std::move(header);
    return s;
}

// Each source is a whole program once the prelude is in front of it. The offset family reaches
// 0x4000006 in different ways: three u16 steps add 6 bytes, 0x3 << 1 is 6, and 0x4000000 +
// 0xFFFFFFFF + 7 wraps at 32 bits to the same address. A program that waits on a register or flag
// shows the effect of a missing volatile best, because GCC may then read it once and loop on the
// copy.
std::vector<spelling> spellings() {
    // A flag that the handler sets and main waits for.
    const std::string flag =
        "int flag;\n"
        "void handler(void) { flag = 1; }\n";
    // Closes main, so a source that ends with this must leave main's brace open. It needs a
    // variable called flag.
    const std::string wait = "    while (!flag);\n    return flag;\n}\n";
    return {
        // Casts of a constant at the access.
        access("cast", "macro",
               "#define REG_VCOUNT (*(u16 *)0x4000006)\n"
               "int main(void) {\n    while (REG_VCOUNT < 160);\n    return 0;\n}\n"),
        access("cast", "plaintype",
               "int main(void) {\n    while (*(unsigned short *)0x04000006 < 160);\n"
               "    return 0;\n}\n"),
        access("cast", "store_then_poll",
               "#define REG_TM0CNT_L (*(u16 *)0x4000100)\n"
               "int main(void) {\n    REG_TM0CNT_L = 0;\n    while (REG_TM0CNT_L < 1000);\n"
               "    return 0;\n}\n"),
        access("cast", "wordstores",
               "int main(void) {\n    *(u32 *)0x40000D4 = (u32)results;\n"
               "    *(u32 *)0x40000D8 = 0x6000000;\n    *(u32 *)0x40000DC = 0x80000010;\n"
               "    for (;;);\n}\n"),
        // Offsets added to a cast pointer, or built into the address.
        access("offset", "added_to_cast",
               "int main(void) {\n    while (*((u16 *)0x4000000 + 3) < 160);\n    return 0;\n}\n"),
        access("offset", "indexed_cast",
               "int main(void) {\n    while (((u16 *)0x4000000)[3] < 160);\n    return 0;\n}\n"),
        access("offset", "bytes_then_cast",
               "int main(void) {\n    while (*(u16 *)((u8 *)0x4000000 + 6) < 160);\n"
               "    return 0;\n}\n"),
        access("offset", "subtracted",
               "int main(void) {\n    while (*((u16 *)0x4000008 - 1) < 160);\n    return 0;\n}\n"),
        access("offset", "in_parentheses",
               "int main(void) {\n    while (*(u16 *)(0x4000000 + 6) < 160);\n    return 0;\n}\n"),
        access("offset", "wraps_at_32_bits",
               "int main(void) {\n    while (*(u16 *)(0x4000000 + 0xFFFFFFFF + 7) < 160);\n"
               "    return 0;\n}\n"),
        access("offset", "or_of_constants",
               "int main(void) {\n    while (*(u16 *)(0x4000000 | (0x3 << 1)) < 160);\n"
               "    return 0;\n}\n"),
        // Addresses from constants of every kind.
        access("constant", "define",
               "#define VCOUNT_ADDRESS 0x4000006\n"
               "int main(void) {\n    while (*(u16 *)VCOUNT_ADDRESS < 160);\n    return 0;\n}\n"),
        access("constant", "enum",
               "enum { IO = 0x4000000, VCOUNT = 6 };\n"
               "int main(void) {\n    while (*(u16 *)(IO + VCOUNT) < 160);\n    return 0;\n}\n"),
        access("constant", "const_object",
               "static const u32 vcountaddress = 0x4000006;\n"
               "int main(void) {\n    while (*(u16 *)vcountaddress < 160);\n    return 0;\n}\n"),
        access("constant", "const_pointer",
               "static u16 *const vcount = (u16 *)0x4000006;\n"
               "int main(void) {\n    while (*vcount < 160);\n    return 0;\n}\n"),
        access("constant", "integer_local",
               "int main(void) {\n    u32 a = 0x4000006;\n    while (*(u16 *)a < 160);\n"
               "    return 0;\n}\n"),
        access("constant", "const_base_plus_offset",
               "static const u32 io = 0x4000000;\n"
               "int main(void) {\n    while (*(u16 *)(io + 6) < 160);\n    return 0;\n}\n"),
        access("constant", "chosen_by_a_const",
               "u16 buffer[4];\nstatic const int mode = 1;\n"
               "int main(void) {\n    u16 *p = mode ? (u16 *)0x4000006 : buffer;\n"
               "    while (*p < 160);\n    return 0;\n}\n"),
        access("constant", "void_pointer",
               "int main(void) {\n    void *a = (void *)0x4000006;\n"
               "    while (*(u16 *)a < 160);\n    return 0;\n}\n"),
        // Register pointers copied or set once.
        access("copy", "local_set_once",
               "int main(void) {\n    u16 *vcount = (u16 *)0x4000006;\n"
               "    while (*vcount < 160);\n    return 0;\n}\n"),
        access("copy", "from_another_pointer",
               "int main(void) {\n    u16 *vcount = (u16 *)0x4000006;\n    u16 *p = vcount;\n"
               "    while (*p < 160);\n    return 0;\n}\n"),
        // Pointers given a register and something else too: -O3 forwards
        // the register's address from the store to the loop.
        access("copy", "global_given_a_buffer_too",
               "u16 buffer[4];\nu16 *p;\nvoid usebuffer(void) { p = buffer; }\n"
               "int main(void) {\n    p = (u16 *)0x4000006;\n    while (*p < 160);\n"
               "    usebuffer();\n    return *p;\n}\n"),
        access("copy", "global_whose_address_is_given_away",
               "u16 *p;\nvoid init(u16 **q);\n"
               "int main(void) {\n    init(&p);\n    p = (u16 *)0x4000006;\n"
               "    while (*p < 160);\n    return 0;\n}\n"),
        access("copy", "returned_beside_a_buffer",
               "u16 buffer[4];\n"
               "static u16 *reg(int n) {\n    if (n < 0)\n        return buffer;\n"
               "    return (u16 *)(0x4000000 + n);\n}\n"
               "int main(void) {\n    while (*reg(6) < 160);\n    return *reg(-1);\n}\n"),
        access("copy", "member_given_a_buffer_too",
               "struct dma { u16 *dst; };\nu16 buffer[4];\nstruct dma d;\n"
               "void usebuffer(struct dma *x) { x->dst = buffer; }\n"
               "int main(void) {\n    d.dst = (u16 *)0x4000006;\n    while (*d.dst < 160);\n"
               "    usebuffer(&d);\n    return 0;\n}\n"),
        // Stores through register pointers, then reads.
        access("store", "timer_reset_then_polled",
               "int main(void) {\n    u16 *tm = (u16 *)0x4000100;\n    *tm = 0;\n"
               "    while (*tm < 1000);\n    return 0;\n}\n"),
        access("store", "through_index",
               "int main(void) {\n    u16 *p = (u16 *)0x4000100;\n    p[0] = 0;\n"
               "    while (p[0] < 1000);\n    return 0;\n}\n"),
        access("store", "file_scope_pointer",
               "u16 *const timer = (u16 *)0x4000100;\n"
               "int main(void) {\n    *timer = 0;\n    while (*timer < 1000);\n    return 0;\n}\n"),
        access("store", "twice_same_register",
               "int main(void) {\n    u16 *control = (u16 *)0x4000102;\n    *control = 0;\n"
               "    *control = 0x80;\n    for (;;);\n}\n"),
        // Tables of register pointers.
        access("table", "written_element_by_element",
               "int main(void) {\n    u16 *regs[2];\n    regs[0] = (u16 *)0x4000006;\n"
               "    regs[1] = (u16 *)0x4000004;\n    while (*regs[0] < 160);\n"
               "    return *regs[1];\n}\n"),
        access("table", "initialised",
               "static u16 *const regs[2] = {(u16 *)0x4000006, (u16 *)0x4000004};\n"
               "int main(void) {\n    while (*regs[0] < 160);\n    return *regs[1];\n}\n"),
        access("table", "of_integer_addresses",
               "static const u32 addresses[3] = {0x4000006, 0x4000004, 0x4000000};\n"
               "int main(void) {\n    while (*(u16 *)addresses[0] < 160);\n"
               "    return *(u16 *)addresses[2];\n}\n"),
        access("table", "rows_of_integer_addresses",
               "static const u32 timers[2][2] = {{0x4000100, 0x4000102}, {0x4000104, 0x4000106}};\n"
               "int main(void) {\n    *(u16 *)timers[0][1] = 0x80;\n"
               "    while (*(u16 *)timers[0][0] < 1000);\n    return *(u16 *)timers[1][0];\n}\n"),
        access("table", "of_structs",
               "struct reg { u16 *r; };\n"
               "static const struct reg t[2] = {{(u16 *)0x4000006}, {(u16 *)0x4000004}};\n"
               "int main(void) {\n    while (*t[0].r < 160);\n    return *t[1].r;\n}\n"),
        access("copy", "through_a_pointer_to_it",
               "static u16 *const vcount = (u16 *)0x4000006;\n"
               "static u16 *const *const pointer = &vcount;\n"
               "int main(void) {\n    while (**pointer < 160);\n    return 0;\n}\n"),
        // Helpers whose parameter every call gives a hardware address.
        access("parameter", "reader",
               "static u16 rd(u16 *p) { return *p; }\n"
               "int main(void) {\n    while (rd((u16 *)0x4000006) < 160);\n    return 0;\n}\n"),
        access("parameter", "writer",
               "static void wr(u16 *p, u16 v) { *p = v; }\n"
               "int main(void) {\n    wr((u16 *)0x4000102, 0);\n    wr((u16 *)0x4000102, 0x80);\n"
               "    for (;;);\n}\n"),
        access("parameter", "integer_address",
               "static u16 rd(u32 a) { return *(u16 *)a; }\n"
               "int main(void) {\n    while (rd(0x4000006) < 160);\n    return 0;\n}\n"),
        // Members of structs at hardware addresses.
        access("member", "cast_struct",
               "struct timer { u16 count; u16 control; };\n"
               "int main(void) {\n    ((struct timer *)0x4000100)->count = 0;\n"
               "    while (((struct timer *)0x4000100)->count < 1000);\n    return 0;\n}\n"),
        access("member", "through_pointer_variable",
               "struct timer { u16 count; u16 control; };\n"
               "int main(void) {\n    struct timer *t = (struct timer *)0x4000100;\n"
               "    t->count = 0;\n    while (t->count < 1000);\n    return 0;\n}\n"),
        access("member", "array_member",
               "struct io { u16 pad[3]; u16 vcount; };\n"
               "#define IO ((struct io *)0x4000000)\n"
               "int main(void) {\n    while (IO->vcount < 160);\n    return 0;\n}\n"),
        access("member", "nested",
               "struct dma { u32 source, dest, control; };\n"
               "struct dmas { struct dma channel[4]; };\n"
               "int main(void) {\n    struct dmas *d = (struct dmas *)0x40000B0;\n"
               "    d->channel[3].source = (u32)results;\n    d->channel[3].dest = 0x6000000;\n"
               "    d->channel[3].control = 0x84000004;\n    for (;;);\n}\n"),
        // SRAM of each width and spelling.
        access("sram", "bytes",
               "int main(void) {\n    u8 *s = (u8 *)0x0E000000;\n    s[0] = 1;\n"
               "    results[0] = s[0];\n    return 0;\n}\n"),
        access("sram", "halfword",
               "int main(void) {\n    *(u16 *)0x0E000010 = 0x1234;\n"
               "    results[0] = *(u16 *)0x0E000010;\n    return 0;\n}\n"),
        access("sram", "word",
               "int main(void) {\n    *(u32 *)0x0E000020 = 0x12345678;\n"
               "    results[0] = *(u32 *)0x0E000020;\n    return 0;\n}\n"),
        access("sram", "struct_pointer_variable",
               "struct save { int score; u16 level; u8 lives; };\n"
               "int main(void) {\n    struct save *s = (struct save *)0x0E000000;\n"
               "    s->score = 500;\n    s->level = 3;\n    results[0] = s->score;\n"
               "    results[1] = s->level;\n    return 0;\n}\n"),
        access("sram", "bitfield",
               "struct flags { unsigned a : 3; unsigned b : 5; unsigned c : 8; };\n"
               "int main(void) {\n    struct flags *f = (struct flags *)0x0E000040;\n"
               "    f->b = 9;\n    results[0] = f->b;\n    return 0;\n}\n"),
        access("sram", "mirror",
               "int main(void) {\n    *(u16 *)0x0F000000 = 0x1234;\n"
               "    results[0] = *(u16 *)0x0F000000;\n    return 0;\n}\n"),
        access("sram", "define_index",
               "#define SRAM ((u8 *)0x0E000000)\n"
               "int main(void) {\n    for (int i = 0; i < 4; i++) SRAM[i] = i;\n"
               "    results[0] = SRAM[2];\n    return 0;\n}\n"),
        // Handlers installed in every spelling, each setting a flag.
        handler("vector_cast",
                flag + "int main(void) {\n    *(u32 *)0x3007FFC = (u32)handler;\n" + wait,
                {"flag"}),
        handler("vector_function_pointer",
                flag + "int main(void) {\n    *(void (**)(void))0x3007FFC = handler;\n" + wait,
                {"flag"}),
        handler("vector_mirror",
                flag + "int main(void) {\n    *(u32 *)0x3FFFFFC = (u32)handler;\n" + wait,
                {"flag"}),
        handler("vector_typedef_define",
                "typedef void (*intrfunction)(void);\n"
                "#define REG_INTERRUPT *(intrfunction *)(0x03007FFC)\n" +
                    flag + "int main(void) {\n    REG_INTERRUPT = handler;\n" + wait,
                {"flag"}),
        handler("vector_via_variable",
                flag +
                    "void (*installed)(void) = handler;\n"
                    "int main(void) {\n    *(u32 *)0x3007FFC = (u32)installed;\n" +
                    wait,
                {"flag"}),
        handler("intrtable_initialised",
                flag + "void (*IntrTable[14])(void) = {handler};\nint main(void) {\n" + wait,
                {"flag"}),
        handler("intrtable_stored",
                flag +
                    "void (*IntrTable[14])(void);\n"
                    "int main(void) {\n    IntrTable[0] = handler;\n" +
                    wait,
                {"flag"}),
        handler("vector_enum",
                "enum { VECTOR = 0x03007FFC };\n" + flag +
                    "int main(void) {\n    *(u32 *)VECTOR = (u32)handler;\n" + wait,
                {"flag"}),
        handler("vector_const_pointer",
                "static void (**const vector)(void) = (void (**)(void))0x3007FFC;\n" + flag +
                    "int main(void) {\n    *vector = handler;\n" + wait,
                {"flag"}),
        handler(
            "irqset_through_variable",
            flag + "int main(void) {\n    void (*h)(void) = handler;\n    irqset(1, h);\n" + wait,
            {"flag"}),
        handler("irqset", flag + "int main(void) {\n    irqset(1, handler);\n" + wait, {"flag"}),
        handler("irqset_cast",
                "int ticks;\nvoid timer(unsigned int irq) { ticks += irq; }\n"
                "int main(void) {\n    irqset(8, (void (*)(void))timer);\n"
                "    while (ticks < 10);\n    return 0;\n}\n",
                {"ticks"}),
        // What the handlers reach.
        handler("direct_call",
                "int flag;\nstatic void note(void) { flag = 1; }\n"
                "void handler(void) { note(); }\n"
                "int main(void) {\n    irqset(1, handler);\n" +
                    wait,
                {"flag"}, "chain"),
        handler("call_before_definition",
                "int pressed;\nvoid handler(void) { checkbutton(); }\n"
                "int main(void) {\n    irqset(4096, handler);\n    while (!pressed);\n"
                "    return 0;\n}\n"
                "void checkbutton(void) {\n    if (!(*(volatile u16 *)0x4000130 & 1))\n"
                "        pressed = 1;\n}\n",
                {"pressed"}, "chain"),
        handler("implicit_int_definition_later",
                "int pressed;\nvoid handler(void) { checkbutton(); }\n"
                "int main(void) {\n    irqset(4096, handler);\n    while (!pressed);\n"
                "    return 0;\n}\n"
                "checkbutton() {\n    pressed = 1;\n    return 0;\n}\n",
                {"pressed"}, "chain"),
        handler("function_pointer_variable",
                "int flag;\nstatic void setflag(void) { flag = 1; }\n"
                "void (*onvblank)(void) = setflag;\n"
                "void handler(void) { onvblank(); }\n"
                "int main(void) {\n    irqset(1, handler);\n" +
                    wait,
                {"flag"}, "chain"),
        handler("table_called_through",
                "int a, b;\nstatic void seta(void) { a = 1; }\nstatic void setb(void) { b = 1; }\n"
                "void (*const actions[2])(void) = {seta, setb};\n"
                "void handler(void) { actions[*(volatile u16 *)0x4000202 & 1](); }\n"
                "int main(void) {\n    irqset(1, handler);\n    while (!a || !b);\n"
                "    return 0;\n}\n",
                {"a", "b"}, "chain"),
        // More installs: the vector's address built from parts, through an
        // array of one, as a volatile register of a header; a dispatcher on
        // the vector that calls through a table of its own.
        handler(
            "vector_address_built",
            flag + "int main(void) {\n    *(u32 *)(0x03000000 + 0x7FFC) = (u32)handler;\n" + wait,
            {"flag"}),
        handler("vector_indexed",
                flag + "int main(void) {\n    ((void (**)(void))0x3007FFC)[0] = handler;\n" + wait,
                {"flag"}),
        handler("vector_volatile_define",
                "#define REG_INTERRUPT (*(volatile u32 *)0x3007FFC)\n" + flag +
                    "int main(void) {\n    REG_INTERRUPT = (u32)&handler;\n" + wait,
                {"flag"}),
        handler(
            "dispatch_through_own_table",
            "int hits;\nstatic void onvblank(void) { hits++; }\n"
            "static void nothing(void) {}\n"
            "void (*handlers[2])(void) = {onvblank, nothing};\n"
            "void master(void) {\n    u16 pending = *(volatile u16 *)0x4000202;\n"
            "    handlers[pending & 1 ? 0 : 1]();\n    *(volatile u16 *)0x4000202 = pending;\n}\n"
            "int main(void) {\n    *(u32 *)0x3007FFC = (u32)master;\n    while (hits < 60);\n"
            "    return 0;\n}\n",
            {"hits"}, "chain"),
        // Old definitions above a handler's flag, and a call from a header.
        handler("after_knr_register_parameters",
                "int copy(d, s, n) register char *d, *s; register int n;\n"
                "{\n    while (n--) *d++ = *s++;\n    return 0;\n}\n" +
                    flag + "int main(void) {\n    irqset(1, handler);\n" + wait,
                {"flag"}, "oldstyle"),
        withheader(handler("header_calls_before_definition",
                           "#include \"game.h\"\n"
                           "int main(void) {\n    irqset(4096, keyhandler);\n"
                           "    while (!pressed);\n    return 0;\n}\n"
                           "char isKeyPressed(short key) {\n"
                           "    return !(*(volatile u16 *)0x4000130 & key);\n}\n",
                           {"pressed"}, "oldstyle"),
                   "int pressed;\n"
                   "void keyhandler(void) {\n    if (isKeyPressed(1)) pressed = 1;\n}\n"),
        // SRAM through a chain of assignments with a bit-field beside it,
        // and a halfword store beside a bit-field in one macro: the polls
        // elsewhere in the file stay as written whatever happens to them.
        access("sram", "assignment_chain_with_bitfield",
               "struct save { u8 a, b, c, d, e; unsigned f : 3; };\n"
               "#define S ((struct save *)0x0E000000)\n"
               "int main(void) {\n    S->a = S->b = S->c = S->d = S->e = 0;\n    S->f = 5;\n"
               "    while (*(u16 *)0x4000006 < 160);\n    return 0;\n}\n"),
        access("sram", "halfword_beside_bitfield_in_a_macro",
               "struct bits { unsigned f : 3; };\n"
               "#define SAVE(v) (*(u16 *)0x0E000002 = (v), ((struct bits *)0x0E000004)->f = 1)\n"
               "int main(void) {\n    SAVE(0x1234);\n    while (*(u16 *)0x4000006 < 160);\n"
               "    return 0;\n}\n"),
        access("sram", "struct_copied_in_and_out",
               "struct save { int score; u16 level; u8 lives; };\n"
               "int main(void) {\n    struct save saved = *(struct save *)0x0E000000;\n"
               "    saved.score++;\n    *(struct save *)0x0E000010 = saved;\n"
               "    results[0] = saved.score;\n    return 0;\n}\n"),
        access("sram", "halfword_pointer_variable",
               "int main(void) {\n    u16 *save = (u16 *)0x0E000000;\n    save[1] = 0x1234;\n"
               "    results[0] = save[1];\n    return 0;\n}\n"),
        access("sram", "word_through_index",
               "int main(void) {\n    for (int i = 0; i < 4; i++) ((u32 *)0x0E000100)[i] = i;\n"
               "    results[0] = ((u32 *)0x0E000100)[2];\n    return 0;\n}\n"),
        // Ordinary memory, and fixed addresses outside I/O and SRAM: nothing
        // becomes volatile.
        ordinary("vram_through_pointer_variable",
                 "int main(void) {\n    u16 *vram = (u16 *)0x6000000;\n"
                 "    for (int i = 0; i < 240; i++) vram[i] = vram[i + 240];\n    for (;;);\n}\n",
                 {}, true),
        ordinary("globals_and_stack",
                 "int counter;\nint table[4];\n"
                 "int main(void) {\n    int local[4] = {1, 2, 3, 4};\n    counter = 0;\n"
                 "    while (counter < 10) counter++;\n    for (int i = 0; i < 4; i++) "
                 "table[i] = local[i] + counter;\n    return table[2];\n}\n",
                 {"counter", "table"}, true),
        ordinary("vram_oam_palette",
                 "int main(void) {\n    for (int i = 0; i < 240 * 160; i++) ((u16 *)0x6000000)[i] "
                 "= 0x3E0;\n    ((u16 *)0x7000000)[0] = 1;\n    ((u16 *)0x5000000)[1] = 0x7FFF;\n"
                 "    for (;;);\n}\n",
                 {}, true),
        ordinary("heap_and_pointers",
                 "void *malloc(unsigned int);\n"
                 "int main(void) {\n    u16 *p = malloc(8);\n    u16 *q = p;\n    p[0] = 1;\n"
                 "    while (q[0] < 2) q[0]++;\n    return p[0];\n}\n",
                 {}, true),
        ordinary("written_by_a_function_not_a_handler",
                 "int f;\nvoid g(void) { f = 1; }\n"
                 "int main(void) {\n    g();\n    while (!f);\n    return f;\n}\n",
                 {"f"}, true),
        ordinary("state_table_not_a_handler",
                 "int mode;\nstatic void title(void) { mode = 1; }\n"
                 "static void play(void) { mode = 0; }\n"
                 "void (*const states[2])(void) = {title, play};\n"
                 "int main(void) {\n    for (int i = 0; i < 10; i++) states[i & 1]();\n"
                 "    return mode;\n}\n",
                 {"mode"}, true),
        ordinary("local_named_like_a_flag",
                 "static int t;\nstatic void h(void) { t = 2; }\n"
                 "int main(void) {\n    irqset(1, h);\n    {\n        int t = 0;\n"
                 "        for (int i = 0; i < 10; i++) t += i;\n        return t;\n    }\n}\n",
                 {"t"}, true),
        ordinary("member_of_another_struct",
                 "struct hw { u16 reg[2]; };\nstruct other { u16 reg[2]; } B;\n"
                 "int main(void) {\n    ((struct hw *)0x4000000)->reg[1] = 3;\n"
                 "    B.reg[1] = 4;\n    results[0] = B.reg[1];\n    return B.reg[0];\n}\n",
                 {"B", "results"}, false, true),
    };
}

class Spellings : public ::testing::TestWithParam<spelling> {};

TEST_P(Spellings, GccFindsWhatTheKitPromises) {
    const spelling &s = GetParam();
    const std::string source = prelude + s.source;
    // headerfiles() is an empty list. An inner pair of a name and a text makes one header beside
    // main.c.
    const built b =
        buildboth(source, s.header.empty() ? headerfiles() : headerfiles{{"game.h", s.header}});
    ASSERT_TRUE(b.ok) << b.why << "\n" << source;
    // Drive C's gcc must not have fallen back to building a construct as written, even if the
    // result happened to pass the judge.
    EXPECT_EQ(b.said.find(today), std::string::npos) << b.said;
    const judgement j = judge(b.judged);
    recordseen(j);
    // On failure the text that GCC was given is printed too, which shows how the kit rewrote the
    // access.
    EXPECT_TRUE(j.faults.empty()) << j.faults.size() << " faults:\n"
                                  << report(j) << "in the text compiled:\n"
                                  << b.judged.input;
    if (s.hardware) {
        // Keeps a spelling from passing because GCC folded no address: with nothing seen there is
        // nothing to fault.
        EXPECT_GT(j.hardware, 0) << "GCC folded no reference to a constant I/O or SRAM address";
    }
    for (const std::string &flag : s.flags) {
        EXPECT_EQ(j.flags.count(flag), 1u) << "no handler found that writes '" << flag << "'";
    }
    // Nothing of ordinary memory volatile.
    for (const std::string *dump : {&b.judged.ccp1, &b.judged.optimized}) {
        for (const gimplefunction &f : functions(*dump)) {
            for (const std::string &statement : f.statements) {
                // The bare mark is searched for here, without the spaces and the equals sign, so
                // it is found in statements that are not assignments as well.
                const bool marked = statement.find("{v}") != std::string::npos;
                const bool typed = statement.find("volatile") != std::string::npos;
                // Checked for each statement, declarations included, so a volatile type is caught
                // even where no access carries the mark.
                if (s.novolatile) {
                    EXPECT_FALSE(marked || typed) << f.name << ": " << statement;
                }
                for (const std::string &variable : s.plain) {
                    // Only a volatile statement that touches the variable fails. In
                    // member_of_another_struct the store to the register may be volatile, while
                    // those to B.reg and results may not.
                    EXPECT_FALSE((marked || typed) && touches(statement, variable))
                        << "'" << variable << "' became volatile in " << f.name << ": "
                        << statement;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Spellings, ::testing::ValuesIn(spellings()),
                         [](const ::testing::TestParamInfo<spelling> &info) {
                             // The array members are C strings, so the first is made a std::string
                             // before the underscore and the name are added.
                             return std::string(info.param.family) + "_" + info.param.name;
                         });

}  // namespace
