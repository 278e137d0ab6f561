// A model of preprocessed C as GCC for the GBA reads it: the types of the
// declarations that cscope finds (typedefs, struct and union tags with
// their members, enums and their constants, objects, functions), every
// expression of the file as a tree with its type, and what each expression
// is worth where the file tells: constants folded with the target's rules
// (32-bit int, long and pointers, unsigned char, short enums, wrap-around),
// and for each variable, member, parameter and function the values that the
// whole file gives it (a parameter or a local given a register's address
// somewhere keeps that address: -O3 folds it where it reaches), and the
// functions and objects whose addresses each of them is given. What it
// cannot read is left unknown, one declaration or one expression at a time;
// the rest of the file is read all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cscope.h"
#include "ctext.h"

enum class typekind : std::uint8_t {
    unknown,
    plainvoid,
    integer,
    floating,
    pointer,
    array,
    function,
    record,
};

struct ctype {
    typekind what = typekind::unknown;
    bool isconst = false;
    bool isvolatile = false;
    bool issigned = false;   // an integer's
    bool bitfield = false;   // a member's bit-field type
    std::uint8_t bytes = 0;  // an integer's or a floating type's size
    int of = -1;             // what a pointer points to, an array holds, a function returns
    long long count = -1;    // an array's elements, -1 when not known
    int record = -1;         // into cmodel::records
};

struct cmember {
    std::string_view name;  // empty for an unnamed struct or union inside
    int type;
    long long offset;  // in bytes, -1 when not known
};

struct crecord {
    bool isunion = false;
    bool complete = false;  // its members are known
    std::vector<cmember> members;
    long long size = -1;
    long long align = 1;
};

// What an expression, a variable or a member is worth: nothing seen yet, a
// constant, some value of the memory that `bits` lies in (see region()), or
// anything at all.
struct cvalue {
    enum class kind : std::uint8_t { unset, constant, region, other } what = kind::unset;
    std::uint64_t bits = 0;
};

enum class memory : std::uint8_t { plain, io, sram };

// The memory an address lies in: I/O registers (and the BIOS's words at the
// top of IWRAM), SRAM, or plain memory.
memory region(std::uint64_t address);

enum class nodekind : std::uint8_t {
    unknown,      // not read: its tokens are left as they are
    name,         // an identifier
    number,       // an integer or floating constant
    literal,      // a string or character literal
    paren,        // ( a )
    cast,         // (type) a
    compound,     // (type) { list }: a
    unary,        // op a: * & + - ~ ! ++ -- sizeof _Alignof
    sizeoftype,   // sizeof (type), _Alignof (type)
    binary,       // a op b
    assign,       // a op b: = += -= ...
    conditional,  // a ? b : c (b may be -1)
    call,         // a (args)
    index,        // a [b]
    member,       // a . name, a -> name
    postfix,      // a ++, a --
    comma,        // a , b
    list,         // { args }: an initialiser
    designated,   // designators = a, in a list
    statement,    // ({ ... })
};

struct cnode {
    nodekind what = nodekind::unknown;
    // A list of a table of numbers: its elements are its tokens, every
    // second from first + 1 (numbers only, so no node for each).
    bool numbers = false;
    std::size_t first = 0;  // its tokens [first, last]
    std::size_t last = 0;
    std::size_t op = notoken;  // its operator's token (a member's name is op + 1)
    int a = -1;
    int b = -1;     // a member's: the record it is found in, -1 when not known
    int c = -1;     // a member's: its index there
    int type = -1;  // into cmodel::types; -1 when not known
    int parent = -1;
    std::uint32_t args = 0;  // a call's arguments, a list's elements: cmodel::args
    std::uint32_t nargs = 0;
    // A member's offset from the start of a's struct, -1 when not known;
    // the type of sizeof (type).
    long long offset = -1;
};

struct cmodel {
    const ctext *c = nullptr;
    const cscope *s = nullptr;
    std::vector<ctype> types;
    std::vector<crecord> records;
    std::vector<int> decltypes;      // per declaration, or -1
    std::vector<cvalue> enumvalues;  // per declaration: an enum constant's value
    std::vector<int> initialisers;   // per declaration: its initialiser's node, or -1
    std::vector<cnode> nodes;
    std::vector<int> args;
    std::vector<int> roots;          // the full expressions of the file, in order
    std::vector<std::uint8_t> live;  // per node: part of a full expression
    std::vector<cvalue> variables;   // per declaration: every value the file gives it
    // Per pointer declaration that only ever points to compound literals
    // (`(u16 *[]){...}`): what their elements hold.
    std::vector<cvalue> pointees;
    std::vector<cvalue> returned;              // per function: every value its returns give
    std::vector<std::pair<int, int>> returns;  // (function, the node a return gives)
    std::unordered_map<std::string_view, int> functions;    // the file-scope functions by name
    std::vector<std::vector<cvalue>> members;               // per record and member, the same
    std::unordered_map<std::string_view, int> definitions;  // the function definitions by name
    // Per function declaration: its parameters as its body names them.
    std::vector<std::vector<int>> parameters;
    // Per declaration: the functions and objects whose addresses the whole
    // file stores in it (a variable, a parameter, an array's elements), or
    // that a function's returns give; per record and member, the same.
    // Sorted declarations, functions as their definitions.
    std::vector<std::vector<int>> holds;
    std::vector<std::vector<std::vector<int>>> memberholds;
};

cmodel readmodel(const ctext &c, const cscope &s);

// The type with typedefs seen through: what kind it is, and its parts.
const ctype &typeat(const cmodel &m, int type);
long long sizeoftype(const cmodel &m, int type);

// What node n is worth as the program runs (the variables' values as the
// whole file gives them), and the address of the object an lvalue node
// designates.
cvalue valueof(const cmodel &m, int n);
cvalue addressof(const cmodel &m, int n);

// The node with the parentheses around it stripped, and the other way
// round: the outermost parentheses whose inside is n.
int inside(const cmodel &m, int n);
int outside(const cmodel &m, int n);

// The function that call node n calls by its name, or -1. A name that no
// declaration before the call gives is the file's function of that name,
// as GCC 3's implicit declaration `int name()` made it.
int calledfunction(const cmodel &m, int n);

// The definition of the function that declaration d declares (by its
// name, as a block's declaration or a prototype names it), or d itself.
int definitionof(const cmodel &m, int d);

// The functions and objects whose address node n may be as the program
// runs: a function designator, `&v`, an array, and what the file stores in
// the variables, elements, members and parameters that n reads, or what the
// function that n calls returns (see cmodel::holds). Sorted declarations.
std::vector<int> pointsto(const cmodel &m, int n);

// The functions that call node n may call: the one it names (a function's
// definition), or those that what it calls through may hold.
std::vector<int> calledfunctions(const cmodel &m, int n);

// The objects that the storage of lvalue n lies in: `v`, `v[i]`, `v.m` lie
// in v; `*p`, `p[i]`, `p->m` in what p points to.
std::vector<int> designated(const cmodel &m, int n);

// Whether node n is evaluated where it stands: not inside sizeof, typeof
// and the like.
bool evaluated(const cmodel &m, int n);
