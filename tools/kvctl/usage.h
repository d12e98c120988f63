// How kvctl ends on a failure: a usage error as one message, the command's
// usage line and where its help is; any failure as one line, or with --json
// as one JSON object on stderr. The parser's own wording is put in kvctl's.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kvctl {

// "kvctl gamma set": the command's whole name.
std::string commandName(const CLI::App& app);
// The command's help with its whole name in the usage line.
std::string helpOf(const CLI::App& app);
// "Usage: kvctl gamma set [OPTIONS] SOURCE".
std::string usageLine(const CLI::App& app);

// The parser's complaint about the command line of `app` (the deepest
// command it reached) in kvctl's words: which argument, what it must be.
std::string parseErrorText(const CLI::App& root, const CLI::App& app, const CLI::ParseError& error);

// Prints the failure to stderr and gives `status` back. `app` is the command
// whose usage a usage error shows (null for other failures).
int reportFailure(bool json, int status, const std::string& message, const CLI::App* app);

// Whether --json is among the arguments (also when parsing them failed).
bool jsonWanted(int argc, char** argv);

// A validator for a whole-number option: "must be a whole number of UNIT from
// MIN to MAX, not "TEXT"".
CLI::Validator wholeNumber(long minimum, long maximum, const std::string& unit);
// A validator that refuses the empty text: "needs WHAT (an empty name names none)".
CLI::Validator notEmpty(const std::string& what);
// A validator for a word from a list.
CLI::Validator oneOf(const std::vector<std::string>& words);

}  // namespace kvctl
