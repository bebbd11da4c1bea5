/*
 * Turns an RGBA image into PNG bytes in memory, then hands them to the atomic file writer. The
 * encoder writes through an SDL stream whose callbacks all reach one growable buffer, found
 * through the stream's user pointer. EncodePng owns that buffer for a single call and reports any
 * failure as an empty vector, which WritePng turns into a message.
 */
#include "platform/frontend/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/storage/Files.h"

namespace platform {

namespace {

// An SDL stream writing into a growable byte buffer, so the encoder never touches the disk and the
// file is written by the atomic writer.
struct MemorySink {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

MemorySink& SinkOf(SDL_RWops* rw) {
    return *static_cast<MemorySink*>(rw->hidden.unknown.data1);
}

Sint64 SinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(SinkOf(rw).bytes.size());
}

// Any whence other than current or end counts from the start. A negative target fails and leaves
// the position unchanged; one past the end is accepted, and a later write fills the gap with
// zeros.
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemorySink& sink = SinkOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = static_cast<Sint64>(sink.position);
    } else if (whence == RW_SEEK_END) {
        base = static_cast<Sint64>(sink.bytes.size());
    }
    const Sint64 to = base + offset;
    if (to < 0) {
        return SDL_SetError("seek before the start");
    }
    sink.position = static_cast<size_t>(to);
    return to;
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
    SDL_SetError("the sink is write-only");
    return 0;
}

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemorySink& sink = SinkOf(rw);
    const size_t n = size * count;
    // Grows only for the part past the end: with 10 bytes and position 8, writing 4 gives 12
    // bytes, the last two of the old ones overwritten.
    if (sink.position + n > sink.bytes.size()) {
        sink.bytes.resize(sink.position + n);
    }
    std::memcpy(sink.bytes.data() + sink.position, data, n);
    sink.position += n;
    // SDL expects the number of objects written here, not bytes.
    return count;
}

// Frees only the stream struct; the buffer belongs to the caller.
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

struct RwDeleter {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

}  // namespace

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    // The surface below borrows the pixels without knowing their length, so a short vector would
    // be read past its end. A 2 x 3 image needs exactly 24 bytes.
    if (image.empty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return {};
    }
    // The encoder only reads the pixels; SDL's surface type just has no const form.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface == nullptr) {
        return {};
    }
    MemorySink sink;
    std::unique_ptr<SDL_RWops, RwDeleter> rw(SDL_AllocRW());
    if (rw == nullptr) {
        return {};
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    // RwDeleter closes through this callback, so it must be set before any return that destroys
    // the stream.
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    // The 0 leaves the stream open for its unique_ptr to close; 1 would close it twice.
    if (IMG_SavePNG_RW(surface.get(), rw.get(), 0) != 0) {
        return {};
    }
    return std::move(sink.bytes);
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
    const auto bytes = EncodePng(image);
    // The vector carries no reason, so the size checks are repeated to pick the message.
    if (bytes.empty()) {
        if (error != nullptr) {
            if (image.empty()) {
                *error = "the image is empty";
            } else if (image.pixels.size() !=
                       static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
                *error = "the image's pixels do not match its size";
            } else {
                *error = std::string("cannot encode the image: ") + SDL_GetError();
            }
        }
        return false;
    }
    WriteOptions options;
    options.mode = FileMode::Shared;
    options.createFolders = false;
    return Files::WriteAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, options);
}

}  // namespace platform
