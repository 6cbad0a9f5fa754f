/* The floor of a hatch: read a file once in 1 MiB blocks and, with "crc", sum it with
 * libdeflate's CRC-32 as it is read. Prints the CRC (0 without "crc") so that the work is
 * not optimised away.  Usage: read_floor FILE [crc] */
#include <fcntl.h>
#include <libdeflate.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const int sum = argc > 2 && strcmp(argv[2], "crc") == 0;
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    enum { kBlock = 1024 * 1024 };
    char* block = malloc(kBlock);
    unsigned crc = 0;
    ssize_t got;
    while ((got = read(fd, block, kBlock)) > 0)
        if (sum)
            crc = libdeflate_crc32(crc, block, (size_t)got);
    printf("%08X\n", crc);
    return got < 0;
}
