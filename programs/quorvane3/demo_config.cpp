/*
 * Turns the text of a key configuration file into bindings from actions to keys, and writes the
 * default bindings out as such a file. Reading checks the file's kind and size first, then parses
 * it line by line, and afterwards settles the defaults against the keys that the file gave.
 * Nothing here stops the program: a file that cannot be used gives the defaults, a bad line is
 * passed over, and either is told in `problems`, except that a missing file which nobody named
 * goes unmentioned. The path chosen for the file may be empty, which the caller has to look for.
 */
#include "programs/quorvane3/demo_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "programs/quorvane3/ini_reader.h"
#include "support/printable_text.h"
#include "support/regular_file.h"

namespace demo {

namespace {

using platform::KeyAction;
using platform::KeyChord;

constexpr std::string_view kKeysSection = "keys";

// Joins the names in the order of their numbers, with commas and " or " before the last: three
// actions a, b and c give "a, b or c".
std::string ActionList() {
  std::string list;
  for (std::size_t index = 0; index < platform::kKeyActionCount; ++index) {
    if (index > 0) list += index + 1 == platform::kKeyActionCount ? " or " : ", ";
    list += platform::KeyActionName(static_cast<KeyAction>(index));
  }
  return list;
}

// Only spaces and tabs count as blank. Once `first` is found the second search cannot fail, so the
// length is at least 1.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The keys of a value "Up, W, Alt+Return", without repeats; false, with why, for a bad one.
bool ParseKeyList(std::string_view value, std::vector<KeyChord>* chords, std::string* why) {
  chords->clear();
  if (value.empty()) {
    *why = "give one or more keys, separated by commas";
    return false;
  }
  // Each round takes the text up to the next comma. After a trailing comma one more round runs, on
  // an empty piece, so ParseKeyChord decides about that too.
  for (;;) {
    const std::size_t comma = value.find(',');
    KeyChord chord;
    if (!platform::ParseKeyChord(Trimmed(value.substr(0, comma)), &chord, why)) return false;
    // Looking for a repeat comes before the limit, so a key named twice counts once, and a repeat
    // is accepted even when the list is full.
    if (std::find(chords->begin(), chords->end(), chord) == chords->end()) {
      if (chords->size() == kMostKeysOfAnAction) {
        *why = "an action takes at most " + std::to_string(kMostKeysOfAnAction) + " keys";
        return false;
      }
      chords->push_back(chord);
    }
    if (comma == std::string_view::npos) return true;
    value.remove_prefix(comma + 1);
  }
}

}  // namespace

// A variable that is unset, empty or not an absolute path is passed over: a `configHome` of "conf"
// falls through to `home`. With neither usable the result is empty.
std::string DefaultConfigPath(const char* home, const char* configHome) {
  if (configHome != nullptr && configHome[0] == '/')
    return std::string(configHome) + "/quorvane3/quorvane3.conf";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/quorvane3/quorvane3.conf";
  return {};
}

DemoConfig ParseDemoConfig(std::string_view text, std::string_view shown,
                           std::vector<std::string>* problems) {
  DemoConfig config;
  // The line that gave each action its keys, 0 for the defaults.
  std::array<std::size_t, platform::kKeyActionCount> givenOn{};
  std::optional<bool> inKeys;  // unset before the first section
  std::size_t badLines = 0;
  // Counts each bad line but words only the first kMostBadLinesNamed; the count past that becomes
  // the single closing line after the parse.
  const auto report = [&](std::size_t line, const std::string& why) {
    if (++badLines <= kMostBadLinesNamed)
      problems->push_back(std::string(shown) + ":" + std::to_string(line) + ": " + why);
  };
  ReadIniLines(text, [&](const IniLine& line) {
    switch (line.kind) {
      case IniLine::Kind::kBad:
        report(line.number, std::string(line.why));
        return;
      case IniLine::Kind::kSection:
        inKeys = line.name == kKeysSection;
        if (!*inKeys)
          report(line.number, "no section " + support::Quoted(line.name) + ": the file has [keys]");
        return;
      case IniLine::Kind::kEntry:
        break;
    }
    if (!inKeys.has_value()) return report(line.number, "the line comes before [keys]");
    if (!*inKeys) return;  // inside a section already reported
    KeyAction action;
    if (!platform::FindKeyAction(line.name, &action))
      return report(line.number, "no action " + support::Quoted(line.name) + ": give " + ActionList());
    const auto index = static_cast<std::size_t>(action);
    // `givenOn` is set only by a line accepted whole, so after a bad line for an action a later
    // good one still counts.
    if (givenOn[index] != 0)
      return report(line.number,
                    std::string(line.name) + " was given on line " + std::to_string(givenOn[index]));
    std::vector<KeyChord> chords;
    std::string why;
    if (!ParseKeyList(line.value, &chords, &why)) return report(line.number, why);
    // Only actions already set by the file are compared. A key that is merely another action's
    // default is no conflict here, since the loop after the parse takes it away from that action.
    for (std::size_t other = 0; other < platform::kKeyActionCount; ++other) {
      if (givenOn[other] == 0) continue;
      for (const KeyChord& chord : chords) {
        const std::vector<KeyChord>& taken = config.keys.keys[other];
        if (std::find(taken.begin(), taken.end(), chord) == taken.end()) continue;
        return report(line.number, platform::KeyChordName(chord) + " is a key of " +
                                       std::string(platform::KeyActionName(static_cast<KeyAction>(other))) +
                                       " already, on line " + std::to_string(givenOn[other]));
      }
    }
    // Stored only after every check has passed, so a refused line leaves the action's defaults
    // untouched.
    config.keys.keys[index] = std::move(chords);
    givenOn[index] = line.number;
  });
  if (badLines > kMostBadLinesNamed)
    problems->push_back(std::string(shown) + ": " + std::to_string(badLines - kMostBadLinesNamed) +
                        " more bad lines skipped");
  // An action that the file does not name keeps its defaults but for the keys given to others.
  for (std::size_t index = 0; index < platform::kKeyActionCount; ++index) {
    if (givenOn[index] != 0) continue;
    std::vector<KeyChord>& keys = config.keys.keys[index];
    // Compares with the file's lists alone, never with other defaults, so the order of the actions
    // does not matter. If the file gives Up to one action, an unnamed action with Up among its
    // defaults loses it, and may end up with no key at all.
    std::erase_if(keys, [&](const KeyChord& chord) {
      for (std::size_t other = 0; other < platform::kKeyActionCount; ++other) {
        const std::vector<KeyChord>& taken = config.keys.keys[other];
        if (givenOn[other] != 0 && std::find(taken.begin(), taken.end(), chord) != taken.end()) return true;
      }
      return false;
    });
  }
  return config;
}

DemoConfig ReadDemoConfig(const std::string& path, bool named, std::vector<std::string>* problems) {
  const std::string shown = support::PrintableText(path);
  const support::RegularFile file = support::OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (file.descriptor < 0) {
    // ENOENT is silent unless the caller says that the file was `named`; other errors are reported
    // either way.
    if (file.notRegular)
      problems->push_back(shown + ": " + support::FileKind(file.type) +
                          ", not a config file: the defaults are used");
    else if (file.error != ENOENT || named)
      problems->push_back(shown + ": cannot be read (" + std::strerror(file.error) +
                          "): the defaults are used");
    return DemoConfig{};
  }
  // One byte more than the limit tells a file of exactly kLargestConfigFile bytes, which is
  // accepted, from a larger one, without asking for its size.
  std::string text(kLargestConfigFile + 1, '\0');
  const ssize_t got = support::ReadUpTo(file.descriptor, text.data(), text.size());
  // errno is saved here because close() may change it before the message is made.
  const int error = got < 0 ? errno : 0;
  const std::size_t size = got < 0 ? 0 : static_cast<std::size_t>(got);
  close(file.descriptor);
  if (error != 0) {
    problems->push_back(shown + ": cannot be read (" + std::strerror(error) + "): the defaults are used");
    return DemoConfig{};
  }
  if (size > kLargestConfigFile) {
    problems->push_back(shown + ": larger than " + std::to_string(kLargestConfigFile) +
                        " bytes, not a config file: the defaults are used");
    return DemoConfig{};
  }
  // Cuts off the zero bytes that the read did not fill, which would otherwise be parsed as text.
  text.resize(size);
  return ParseDemoConfig(text, shown, problems);
}

std::string DefaultConfigText() {
  std::string text =
      "# The keys of quorvane3's window. It reads this file from\n"
      "# $XDG_CONFIG_HOME/quorvane3/quorvane3.conf (by default ~/.config/quorvane3/quorvane3.conf),\n"
      "# or from the file that --config names. These are the defaults.\n"
      "#\n"
      "# Each action takes one or more SDL key names, separated by commas; \"Alt+\" before a name\n"
      "# means with Alt held. An action left out keeps its defaults. Lines starting with # are\n"
      "# comments.\n"
      "\n"
      "[keys]\n";
  // The entries come from the bindings themselves, so a changed default shows up here without an
  // edit.
  const platform::KeyBindings defaults = platform::DefaultKeyBindings();
  for (std::size_t index = 0; index < platform::kKeyActionCount; ++index) {
    text += platform::KeyActionName(static_cast<KeyAction>(index));
    text += " =";
    const std::vector<KeyChord>& chords = defaults.keys[index];
    for (std::size_t chord = 0; chord < chords.size(); ++chord)
      text += (chord == 0 ? " " : ", ") + platform::KeyChordName(chords[chord]);
    text += '\n';
  }
  // This hint is fixed text: it relies on up, left, down and right being the first four actions
  // written above, and has to be changed along with their order or their default keys.
  text +=
      "\n"
      "# To steer with W, A, S and D as well, change the first four lines to\n"
      "#   up = Up, W\n"
      "#   left = Left, A\n"
      "#   down = Down, S\n"
      "#   right = Right, D\n";
  return text;
}

}  // namespace demo
