/* Decodes one image file with GraphicsMagick and nothing else: the cost a
 * picture slot cannot go below. */
#include <stdio.h>
#include <string.h>

#include <magick/api.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: gm_decode IMAGE\n");
        return 2;
    }
    InitializeMagick(argv[0]);
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    ImageInfo* info = CloneImageInfo(NULL);
    strncpy(info->filename, argv[1], MaxTextExtent - 1);
    Image* image = ReadImage(info, &exception);
    int status = 0;
    if (image == NULL) {
        CatchException(&exception);
        status = 1;
    } else {
        printf("%lux%lu\n", image->columns, image->rows);
        DestroyImage(image);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    DestroyMagick();
    return status;
}
