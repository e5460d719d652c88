// `novel`: starts the program that does what was asked. It is C, so choosing maps
// nothing but the C library before the program that does the work starts: `novel lint`
// runs `novel-lint`, which maps a handful of libraries, and everything else runs
// `novel-game`, the game and its tools.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Its programs sit beside it, whatever folder it was started from.
    char program[4096];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 32);
    if (length <= 0) {
        strcpy(program, ".");
        length = 1;
    }
    program[length] = '\0';
    char* slash = strrchr(program, '/');
    if (slash)
        *slash = '\0';
    int lint = argc >= 2 && strcmp(argv[1], "lint") == 0;
    strcat(program, lint ? "/novel-lint" : "/novel-game");

    // The name it was called by stays the name in messages and usage.
    char** args = calloc((size_t)argc + 1, sizeof *args);
    if (!args)
        return 1;
    int count = 0;
    args[count++] = argv[0];
    for (int i = lint ? 2 : 1; i < argc; ++i)
        args[count++] = argv[i];
    args[count] = NULL;
    // The lint builds a tree about the size of the story files at once: the allocator
    // asking for huge pages faults it in a few hundred pieces instead of thousands.
    if (lint && !getenv("GLIBC_TUNABLES"))
        setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    execv(program, args);
    fprintf(stderr, "novel: cannot run %s: %s\n", program, strerror(errno));
    return 1;
}
