// Reads each file with TagLib the facts the component reads: the ID3v1 tag's
// title, artist, album, year, comment, genre and track, every ID3v2 frame
// with its text, and the bitrate, sample rate and length. Prints how many
// files it read.
#include <cstdio>

#include <id3v1tag.h>
#include <id3v2frame.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <mpegproperties.h>

int main(int argc, char** argv) {
    long readOk = 0, failed = 0;
    unsigned long chars = 0;
    for (int i = 1; i < argc; ++i) {
        TagLib::MPEG::File file(argv[i]);
        if (!file.isValid()) {
            std::fprintf(stderr, "%s: not readable\n", argv[i]);
            ++failed;
            continue;
        }
        if (TagLib::ID3v1::Tag* v1 = file.ID3v1Tag()) {
            chars += v1->title().size() + v1->artist().size() + v1->album().size() + v1->comment().size() +
                     v1->genre().size() + v1->year() + v1->track();
        }
        if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
            for (const TagLib::ID3v2::Frame* frame : v2->frameList())
                chars += frame->frameID().size() + frame->toString().size();
        }
        if (const TagLib::MPEG::Properties* audio = file.audioProperties())
            chars += static_cast<unsigned long>(audio->bitrate() + audio->sampleRate() + audio->lengthInSeconds());
        ++readOk;
    }
    std::printf("%ld files read, %ld failed (%lu)\n", readOk, failed, chars & 1);
    return failed ? 1 : 0;
}
