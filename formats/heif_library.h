#pragma once
// libheif, loaded when a HEIF or AVIF file is first looked into, read or written rather than at
// start-up: with its encoders and decoders it took longer to load and set up than a whole
// small conversion of another format. Codec files call it under its own names through
// formats/heif_calls.h.

#include <libheif/heif.h>
#include <string>

// Every function the program calls.
#define VUZAD_HEIF_FUNCTIONS(X) \
    X(heif_context_add_XMP_metadata) \
    X(heif_context_add_exif_metadata) \
    X(heif_context_alloc) \
    X(heif_context_encode_image) \
    X(heif_context_free) \
    X(heif_context_get_encoder_for_format) \
    X(heif_context_get_number_of_top_level_images) \
    X(heif_context_get_primary_image_handle) \
    X(heif_context_read_from_file) \
    X(heif_context_read_from_reader) \
    X(heif_context_set_maximum_image_size_limit) \
    X(heif_context_write) \
    X(heif_decode_image) \
    X(heif_decoding_options_alloc) \
    X(heif_decoding_options_free) \
    X(heif_encoder_release) \
    X(heif_encoder_set_lossy_quality) \
    X(heif_have_encoder_for_format) \
    X(heif_image_add_plane) \
    X(heif_image_create) \
    X(heif_image_get_bits_per_pixel_range) \
    X(heif_image_get_height) \
    X(heif_image_get_plane) \
    X(heif_image_get_plane_readonly) \
    X(heif_image_get_width) \
    X(heif_image_handle_get_height) \
    X(heif_image_handle_get_list_of_metadata_block_IDs) \
    X(heif_image_handle_get_luma_bits_per_pixel) \
    X(heif_image_handle_get_metadata) \
    X(heif_image_handle_get_metadata_content_type) \
    X(heif_image_handle_get_metadata_size) \
    X(heif_image_handle_get_nclx_color_profile) \
    X(heif_image_handle_get_number_of_metadata_blocks) \
    X(heif_image_handle_get_raw_color_profile) \
    X(heif_image_handle_get_raw_color_profile_size) \
    X(heif_image_handle_get_width) \
    X(heif_image_handle_has_alpha_channel) \
    X(heif_image_handle_release) \
    X(heif_image_release) \
    X(heif_image_set_raw_color_profile) \
    X(heif_nclx_color_profile_free)

struct HeifLibrary {
#define VUZAD_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    VUZAD_HEIF_FUNCTIONS(VUZAD_HEIF_POINTER)
#undef VUZAD_HEIF_POINTER
    std::string missing;  // why the library or one of its functions could not be had
};

// The functions, bound on the first call (from any thread). Where the library cannot be
// opened, a HEIF file is still told by its brand, and its read or write says why it fails.
const HeifLibrary& heifLibrary();
bool heifLibraryPresent();
std::string heifLibraryMissingText();
