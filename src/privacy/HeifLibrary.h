#pragma once

#include <libheif/heif.h>

// libheif, opened the first time a HEIC picture is read or written rather
// than linked: its codecs (x265, libde265, dav1d, aom) are a tenth of what
// a program maps at start, and most runs never meet a HEIC. Each member is
// the libheif function of its name.
struct HeifLibrary {
#define NOMLET_HEIF_FUNCTIONS(X)                                                                                     \
    X(heif_context_alloc)                                                                                          \
    X(heif_context_free)                                                                                           \
    X(heif_context_read_from_memory_without_copy)                                                                  \
    X(heif_context_get_primary_image_handle)                                                                       \
    X(heif_context_get_encoder_for_format)                                                                         \
    X(heif_context_encode_image)                                                                                   \
    X(heif_context_write_to_file)                                                                                  \
    X(heif_image_handle_release)                                                                                   \
    X(heif_image_handle_get_width)                                                                                 \
    X(heif_image_handle_get_height)                                                                                \
    X(heif_decode_image)                                                                                           \
    X(heif_image_create)                                                                                           \
    X(heif_image_add_plane)                                                                                        \
    X(heif_image_get_plane)                                                                                        \
    X(heif_image_get_plane_readonly)                                                                               \
    X(heif_image_get_width)                                                                                        \
    X(heif_image_get_height)                                                                                       \
    X(heif_image_release)                                                                                          \
    X(heif_encoder_set_lossy_quality)                                                                              \
    X(heif_encoder_release)
#define NOMLET_HEIF_MEMBER(name) decltype(&::name) name = nullptr;
    NOMLET_HEIF_FUNCTIONS(NOMLET_HEIF_MEMBER)
#undef NOMLET_HEIF_MEMBER

    // The library, opened once for the whole program; nothing when it is
    // not installed or lacks one of the functions (then no HEIC is read or
    // written, as with a picture that does not decode).
    static const HeifLibrary* get();
};
