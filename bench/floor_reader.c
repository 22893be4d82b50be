/* The floor of any tag reader: open each file, read 4 KB at its start and
 * 128 bytes at its end, close it. Prints how many files it read. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static unsigned char head[4096], tail[128];
    long read_ok = 0, failed = 0;
    unsigned sum = 0;
    for (int i = 1; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 128 ||
            pread(fd, head, sizeof head, 0) < 10 ||
            pread(fd, tail, sizeof tail, st.st_size - 128) != (ssize_t)sizeof tail) {
            ++failed;
        } else {
            ++read_ok;
            sum += head[3] + tail[127];
        }
        if (fd >= 0) close(fd);
    }
    printf("%ld files read, %ld failed (%u)\n", read_ok, failed, sum & 1);
    return failed ? 1 : 0;
}
