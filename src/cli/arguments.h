// Command-line words of one command: its operands and options, in any order. Options are
// "--name value", "--name=value" or a short alias such as "-o value"; "--" ends the options.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfold::cli {

struct KnownOption {
  std::string_view name;   // "--view"
  std::string_view alias;  // "-o", or empty
  bool takesValue = false;
};

struct ParsedArguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // by long name; "" for a flag
  bool help = false;

  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  const std::string* Value(std::string_view name) const {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
  }
};

// A word that starts with '-' is an option unless it is a negative amount such as "-12.50".
inline bool LooksLikeOption(std::string_view word) {
  if (word.size() < 2 || word[0] != '-') return false;
  const char next = word[1];
  return !(next == '.' || (next >= '0' && next <= '9'));
}

inline bool IsHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

// Reads words into parsed. Returns the problem as one line, empty when there is none. A help
// option anywhere before "--" sets parsed.help and wins over every other problem.
inline std::string ParseArguments(std::span<const std::string> words,
                                  std::span<const KnownOption> known,
                                  std::span<const std::string_view> operandNames,
                                  ParsedArguments& parsed) {
  parsed = {};
  const auto end = std::find(words.begin(), words.end(), "--");
  if (std::any_of(words.begin(), end, [](const std::string& w) { return IsHelpWord(w); })) {
    parsed.help = true;
    return {};
  }

  for (auto word = words.begin(); word != words.end(); ++word) {
    if (word == end) {
      parsed.operands.insert(parsed.operands.end(), std::next(word), words.end());
      break;
    }
    if (!LooksLikeOption(*word)) {
      parsed.operands.push_back(*word);
      continue;
    }
    std::string_view given = *word;
    std::string_view attached;
    bool hasAttached = false;
    if (given.starts_with("--")) {
      if (const auto equals = given.find('='); equals != std::string_view::npos) {
        attached = given.substr(equals + 1);
        given = given.substr(0, equals);
        hasAttached = true;
      }
    }
    const auto option = std::find_if(known.begin(), known.end(), [given](const KnownOption& k) {
      return k.name == given || (!k.alias.empty() && k.alias == given);
    });
    if (option == known.end()) return "unknown option \"" + std::string(given) + "\"";
    const std::string name(option->name);
    if (parsed.Has(name)) return "option " + name + " given more than once";
    if (!option->takesValue) {
      if (hasAttached) return "option " + name + " takes no value";
      parsed.options.emplace(name, std::string());
      continue;
    }
    if (hasAttached) {
      parsed.options.emplace(name, std::string(attached));
    } else if (std::next(word) == words.end() || std::next(word) == end) {
      return "option " + name + " needs a value";
    } else {
      parsed.options.emplace(name, *++word);
    }
  }

  if (parsed.operands.size() < operandNames.size()) {
    return "missing " + std::string(operandNames[parsed.operands.size()]);
  }
  if (parsed.operands.size() > operandNames.size()) {
    return "unexpected argument \"" + parsed.operands[operandNames.size()] + "\"";
  }
  return {};
}

}  // namespace tallyfold::cli
