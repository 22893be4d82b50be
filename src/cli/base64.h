#pragma once
// Bytes as base64 text, as the form files keep their pictures.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix::cli {

std::string base64Encode(std::span<const std::uint8_t> bytes);
// Raises 321 (invalid file format) for text that is not base64.
std::vector<std::uint8_t> base64Decode(std::string_view text);

}  // namespace tavrix::cli
