/*
 * Maps movie codecs to their command-line names and back by a linear search of one table, so a new
 * codec needs a row there to be found in either direction.
 */
#include "render/CompressionOptions.h"

namespace {
struct NamedCodec {
    MovieCodec codec;
    const char* name;
};
const NamedCodec codecNames[] = {
    {MovieCodec::raw, "raw"},   {MovieCodec::mjpeg, "mjpeg"}, {MovieCodec::mpeg4, "mpeg4"},
    {MovieCodec::ffv1, "ffv1"}, {MovieCodec::h264, "h264"},
};
} // namespace

const char* movieCodecName(MovieCodec codec)
{
    for (const NamedCodec& named : codecNames)
        if (named.codec == codec)
            return named.name;
    return "";
}

bool movieCodecFromName(const std::string& name, MovieCodec& codec)
{
    for (const NamedCodec& named : codecNames)
        if (name == named.name) {
            codec = named.codec;
            return true;
        }
    // codec still holds whatever the caller put in it.
    return false;
}
