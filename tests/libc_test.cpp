// What a program sees of the C library, newlib or picolibc alike: printf with
// floating point, a line left unfinished when main returns, errno after a
// failed call, rand, strtok, and nothing of stdio in a program without it.
// Built by drive C's wrappers with the real cross compiler, run in mGBA.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "rombuild.h"

namespace {

using Libc = RomTest;

// Turns the log into pairs, which have the == that debugmessage lacks, so one EXPECT_EQ checks the
// number of messages, their order, their levels and their texts.
std::vector<std::pair<int, std::string>> messages(const romscreen &screen) {
    std::vector<std::pair<int, std::string>> seen;
    for (const debugmessage &message : screen.debuglog) {
        seen.push_back({message.level, message.text});
    }
    return seen;
}

const int info = 8, error = 2;  // mGBA's levels of standard output and error

TEST_F(Libc, PrintfWritesFloatingPoint) {
    // The volatile variables keep the compiler from working out 1.0 / zero and the like itself, so
    // that the divisions run on the GBA.
    const char *source = R"(
#include <stdio.h>

volatile double third = 1.0 / 3.0, tiny = -0.00012, zero = 0.0;
volatile float price = 12345.678f;

int main(void) {
    char text[32];
    printf("%f\n", third);
    printf("%.2f %e %g %g\n", 2.5, tiny, 100000.0, 1e-5);
    printf("%10.3f|%-8.1f|\n", (double)price, -0.25);
    printf("%f %f\n", 1.0 / zero, -1.0 / zero);
    snprintf(text, sizeof text, "%.4f", 3.14159265);
    puts(text);
    return 0;
}
)";
    romscreen screen = run(source, 10);
    // %g writes 100000 in full because its exponent 5 is below the precision 6, but 1e-05 with an
    // exponent because -5 is below -4. 12345.678 has nine characters, so %10.3f puts one space
    // before it. -0.25 lies exactly half way and goes to the even digit, -0.2, which %-8.1f
    // follows with four spaces.
    std::vector<std::pair<int, std::string>> expected = {
        {info, "0.333333"},
        {info, "2.50 -1.200000e-04 100000 1e-05"},
        {info, " 12345.678|-0.2    |"},
        {info, "inf -inf"},
        {info, "3.1416"},
    };
    EXPECT_EQ(messages(screen), expected);
}

TEST_F(Libc, LineFlushedButUnfinishedIsSentWholeAndLastWhenMainReturns) {
    const char *source = R"(
#include <stdio.h>

int main(void) {
    printf("score ");
    fflush(stdout);
    printf("%d", 42);
    fflush(stdout);
    fprintf(stderr, "a warning\n");
    printf("left");
    fflush(stdout);
    fflush(stderr);
    printf(" unfinished");
    return 0;
}
)";
    romscreen screen = run(source, 10);
    // A flush does not end a message: "score " and "42" arrive as one, sent before stderr's text
    // so that the order of the two streams is kept. "left" is flushed and " unfinished" is not;
    // the end of main has to flush the second part and send the joined line, which never got a
    // newline.
    std::vector<std::pair<int, std::string>> expected = {
        {info, "score 42"},
        {error, "a warning"},
        {info, "left unfinished"},
    };
    EXPECT_EQ(messages(screen), expected);
}

TEST_F(Libc, ErrnoTellsWhyACallFailed) {
    // The program sets word 0 to zero first and to its end mark last, so the mark stands only once
    // the other words are written. It clears errno between the calls, as library functions do not
    // set it back to zero when they succeed.
    const char *source = R"(
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)

int main(void) {
    RESULTS[0] = 0;
    RESULTS[1] = errno;
    RESULTS[2] = malloc(1u << 20) == NULL; /* more than EWRAM */
    RESULTS[3] = errno;
    errno = 0;
    RESULTS[4] = strtol("99999999999999999999", NULL, 10) == LONG_MAX;
    RESULTS[5] = errno;
    errno = 0;
    RESULTS[6] = fopen("save.dat", "r") == NULL;
    RESULTS[7] = errno;
    errno = 0;
    RESULTS[8] = malloc(1000) != NULL;
    RESULTS[9] = errno;
    RESULTS[0] = 0x454E4F44;
    for (;;) {
    }
}
)";
    std::vector<std::uint32_t> r = resultwords(source, 10);
    EXPECT_EQ(r[1], 0u) << "errno at the start";
    EXPECT_EQ(r[2], 1u) << "malloc of 1 MiB";
    EXPECT_EQ(r[3], 12u) << "errno after it: ENOMEM";
    EXPECT_EQ(r[4], 1u) << "strtol of a number too big";
    EXPECT_EQ(r[5], 34u) << "errno after it: ERANGE";
    EXPECT_EQ(r[6], 1u) << "fopen on a machine without files";
    EXPECT_EQ(r[7], 2u) << "errno after it: ENOENT";
    EXPECT_EQ(r[8], 1u) << "malloc of 1000 bytes";
    EXPECT_EQ(r[9], 0u) << "errno after a call that worked";
}

TEST_F(Libc, RandRepeatsItsSequenceForTheSameSeed) {
    const char *source = R"(
#include <stdlib.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)

int main(void) {
    RESULTS[0] = 0;
    RESULTS[1] = RAND_MAX;
    srand(1);
    for (int i = 0; i < 4; i++)
        RESULTS[2 + i] = rand();
    srand(1);
    for (int i = 0; i < 4; i++)
        RESULTS[6 + i] = rand();
    srand(2);
    RESULTS[10] = rand();
    unsigned int distinct = 0, previous = 0, highest = 0;
    for (int i = 0; i < 1000; i++) {
        unsigned int value = (unsigned int)rand();
        distinct += value != previous;
        highest = value > highest ? value : highest;
        previous = value;
    }
    RESULTS[11] = distinct;
    RESULTS[12] = highest;
    RESULTS[0] = 0x454E4F44;
    for (;;) {
    }
}
)";
    std::vector<std::uint32_t> r = resultwords(source, 13);
    EXPECT_EQ(r[1], 0x7FFFFFFFu) << "RAND_MAX";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[2 + i], r[6 + i]) << "value " << i << " after srand(1) twice";
        EXPECT_LE(r[2 + i], r[1]) << "value " << i;
    }
    // A rand that returned one constant would pass the comparison of the two runs above, so the
    // values must also change.
    EXPECT_NE(r[2], r[3]) << "the sequence does not move";
    EXPECT_NE(r[10], r[2]) << "srand(2) starts where srand(1) does";
    // The ROM counts each value that differs from the one just before it, starting from 0, so 1000
    // means no immediate repeat. It does not mean 1000 different values: 5, 6, 5, 6 would count as
    // four.
    EXPECT_EQ(r[11], 1000u) << "a value repeated at once";
    // RAND_MAX / 2 is 0x3FFFFFFF here. A generator that gives only 15 bits would stop at 32767 and
    // fail.
    EXPECT_GT(r[12], r[1] / 2) << "the values stay in a small part of 0 to RAND_MAX";
    EXPECT_LE(r[12], r[1]);
}

TEST_F(Libc, StrtokSplitsAndEnds) {
    const char *source = R"(
#include <string.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)

static unsigned int split(char *text, const char *delimiters, unsigned int *lengths) {
    unsigned int count = 0;
    *lengths = 0;
    for (char *token = strtok(text, delimiters); token != NULL && count < 100;
         token = strtok(NULL, delimiters)) {
        count++;
        *lengths = *lengths * 10 + strlen(token);
    }
    return count;
}

int main(void) {
    char first[] = ",fire,water;;earth,,air;";
    char second[] = "one two";
    char none[] = ",;,";
    unsigned int lengths;
    RESULTS[0] = 0;
    RESULTS[1] = split(first, ",;", &lengths);
    RESULTS[2] = lengths;
    RESULTS[3] = split(second, " ", &lengths);
    RESULTS[4] = lengths;
    RESULTS[5] = split(none, ",;", &lengths);
    RESULTS[6] = strtok(NULL, ",;") == NULL;
    RESULTS[0] = 0x454E4F44;
    for (;;) {
    }
}
)";
    std::vector<std::uint32_t> r = resultwords(source, 7);
    // Leading, doubled and trailing delimiters must give no empty tokens, which leaves fire,
    // water, earth and air.
    EXPECT_EQ(r[1], 4u) << "tokens of \",fire,water;;earth,,air;\"";
    // Each length is appended as a decimal digit: 4, 45, 455, 4553. The number thus shows the
    // order too, but reads this way only for tokens shorter than ten characters.
    EXPECT_EQ(r[2], 4553u) << "their lengths, one digit each";
    EXPECT_EQ(r[3], 2u) << "tokens of a second text after the first ended";
    EXPECT_EQ(r[4], 33u);
    EXPECT_EQ(r[5], 0u) << "tokens of delimiters only";
    EXPECT_EQ(r[6], 1u) << "strtok(NULL) after the end";
}

TEST_F(Libc, ProgramWithoutStdioIsSmallAndCarriesNoneOfIt) {
    builtrom rom = buildrom(devkit, folder, readfile(QF_EXAMPLE));
    ASSERT_TRUE(rom.ok) << rom.output;
    EXPECT_LT(readfile(rom.rom).size(), 4096u) << "the example's ROM: stdio is 18 KB and more";
    runoptions options;
    options.terminal = false;
    options.args = {"main.elf"};
    runresult symbols = runin(QF_ARM_NM, folder, options);
    // An nm that failed might print no symbols, and the searches below would then pass without
    // having checked anything.
    ASSERT_EQ(symbols.status, 0) << symbols.output;
    // newlib's and picolibc's names for stdio, malloc and errno.
    for (const char *name :
         {"printf", "vfprintf", "__d_vfprintf", "_vfprintf_r", "fputc", "stdout", "stderr", "stdin",
          "fflush", "malloc", "__errno", "errno", "_impure_ptr", "_write", "write"}) {
        // nm ends a symbol's line with a space and the name, so the space before and the newline
        // after match whole names only: "printf" does not match the line of vfprintf.
        EXPECT_EQ(symbols.output.find(std::string(" ") + name + "\n"), std::string::npos)
            << name << " is in the example's ROM";
    }
}

}  // namespace
