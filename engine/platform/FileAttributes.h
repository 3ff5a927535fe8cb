#pragma once
// The attribute bits of files and folders, numbered as Windows numbers them.

#include <cstdint>

namespace platform {

constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeDirectory = 0x10;
// Set only when no other bit is.
constexpr std::uint32_t kAttributeNormal = 0x80;
// A symbolic link, with the folder bit when it points to a folder.
constexpr std::uint32_t kAttributeReparsePoint = 0x400;
// What an attribute query answers when nothing exists at the path.
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

} // namespace platform
