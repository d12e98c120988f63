// The bash completion and the man page, both made from the command table
// that `kvctl --help` shows: every command, option and argument once.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kvctl {

// A bash script defining _kvctl and `complete -F _kvctl kvctl`.
std::string bashCompletion(const CLI::App& root);
// kvctl(1) in man(7) form.
std::string manPage(const CLI::App& root);

}  // namespace kvctl
