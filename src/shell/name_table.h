// SPDX-License-Identifier: Apache-2.0
// Code-to-name tables of the readers, kept as constexpr data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "shell/format.h"
#include "shell/span.h"

namespace quorvane {

template <class Key>
struct Named {
    Key key;
    std::string_view name;
};

// The name the table gives `key`, or null when it gives none.
template <class Key, size_t N>
constexpr const std::string_view* FindName(const Named<Key> (&table)[N], std::type_identity_t<Key> key) {
    for (const auto& row : table)
        if (row.key == key) return &row.name;
    return nullptr;
}

template <class Key, size_t N>
std::string NameOr(const Named<Key> (&table)[N], std::type_identity_t<Key> key, std::string_view fallback) {
    const std::string_view* name = FindName(table, key);
    return std::string(name ? *name : fallback);
}
// The same for a value read from a file: the name stands where its code does.
template <class Key, size_t N>
SpannedText NameOr(const Named<Key> (&table)[N], const Field<std::type_identity_t<Key>>& key,
                   std::string_view fallback) {
    return {NameOr(table, key.value, fallback), key.span};
}

}  // namespace quorvane
