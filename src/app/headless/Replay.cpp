/*
 * Records a run as a text script that can be played again, and checks such a file before it is
 * played. ReplayRecorder::Open writes the header and the state the run starts from as frame 0
 * lines. During a frame the small recording calls only note what happened; EndInput then turns the
 * input and those notes into numbered lines and flushes them, and Finish adds the quit line.
 * CheckReplay reads the file back and accepts it only with the same format, the same build and a
 * usable first line. The remaining functions turn the play games store into a value and back,
 * build merge patches and manage the replays folder.
 */
#include "app/headless/Replay.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/data/FileText.h"
#include "platform/data/Json.h"
#include "platform/engine/Log.h"
#include "platform/services/PlayGamesStore.h"

namespace rl {

// A const at namespace scope is private to its source file by default, so extern is what lets this
// name refer to the definition in BuildId.cpp.
extern const char* const kBuildId;  // BuildId.cpp, made at build time (cmake/BuildId.cmake)

namespace {

// Open writes these prefixes, and CheckReplay and LooksLikeReplay match them at the start of a
// line. The version or build id follows directly after the trailing space, so a changed prefix
// makes existing recordings unrecognised.
constexpr std::string_view kFormatLine = "# ridgeline replay ";
constexpr std::string_view kBuildLine = "# build ";

// A word of a script line: in double quotes when it holds a space, a quote, a # or nothing.
std::string Word(std::string_view text) {
  // Empty text must be quoted, or the word would vanish from the line and the next one would take
  // its place.
  if (!text.empty() && text.find_first_of(" \t\r\n\"#\\") == std::string_view::npos) return std::string(text);
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    // A script line must stay one line, so a line break inside the text is written as a space and
    // does not read back as it was. Quotes and backslashes do come back: a"b is written as "a\"b"
    // and Words undoes it.
    q += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return q + '"';
}

// Shortest text that reads back as the same float.
std::string Number(float v) { return fmt::format("{}", v); }

// A write may take only part of the text, so the loop drops what was taken and goes on with the
// rest. An interrupted call is repeated; any other failure returns false, possibly with the start
// of the text already in the file.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string BuildId() { return kBuildId; }

// The value has the shape CheckPlayGamesValue accepts and FillPlayGamesStore reads. A store with
// nothing in it gives null, not an object of empty members, and Open then writes no playgames
// line.
Value PlayGamesStoreValue(const PlayGamesStore& store) {
  Value::Object scores, achievements;
  for (const auto& [id, best] : store.BestScores()) scores.emplace_back(id, Value(best));
  for (const PlayGamesStore::Achievement& a : store.Achievements()) achievements.emplace_back(a.id, Value(a.progress));
  Value::List pending;
  for (const PlayGamesStore::Submission& s : store.Pending()) {
    const bool score = s.kind == PlayGamesStore::Submission::Kind::Score;
    pending.push_back(Value(Value::Object{{"kind", Value(score ? "score" : "progress")},
                                          {"id", Value(s.id)},
                                          {score ? "score" : "progress", score ? Value(s.score) : Value(s.progress)}}));
  }
  if (scores.empty() && achievements.empty() && pending.empty()) return Value();
  return Value(Value::Object{{"scores", Value(std::move(scores))},
                             {"achievements", Value(std::move(achievements))},
                             {"pending", Value(std::move(pending))}});
}

// Must pass before FillPlayGamesStore gets the same value, since that function looks up members
// without testing them. Every member may be missing, but an unknown one is refused. Checking stops
// at the first problem, which is the one `error` describes.
bool CheckPlayGamesValue(const Value& v, std::string& error) {
  auto fail = [&](std::string why) {
    error = "playgames takes {\"scores\": {id: score}, \"achievements\": {id: percent}, \"pending\": [...]}: " + why;
    return false;
  };
  if (!v.isObject()) return fail("got " + std::string(v.kindName()));
  for (const auto& [key, member] : v.asObject()) {
    if (key == "scores" || key == "achievements") {
      if (!member.isObject()) return fail(key + " is not an object");
      // Scores must be whole numbers because they are read back with asInt; achievement progress
      // may have a fraction.
      for (const auto& [id, n] : member.asObject())
        if (key == "scores" ? !n.isInt() : !n.isNumber())
          return fail(fmt::format("{}/{} is not a {}", key, id, key == "scores" ? "whole number" : "number"));
    } else if (key == "pending") {
      if (!member.isList()) return fail("pending is not a list");
      for (const Value& p : member.asList()) {
        const Value* kind = p.isObject() ? p.Member("kind") : nullptr;
        const Value* id = p.isObject() ? p.Member("id") : nullptr;
        const bool score = kind && kind->isString() && kind->asString() == "score";
        const bool progress = kind && kind->isString() && kind->asString() == "progress";
        // The kind decides which member holds the amount. An unknown kind looks up "progress" here
        // too, but the test below refuses it whatever that finds.
        const Value* amount = p.isObject() ? p.Member(score ? "score" : "progress") : nullptr;
        if (!(score || progress) || !id || !id->isString() || !amount ||
            !(score ? amount->isInt() : amount->isNumber()))
          return fail(
              "an entry of pending is not {\"kind\": \"score\", \"id\": ..., \"score\": n} or its progress form");
      }
    } else {
      return fail("unknown member \"" + key + "\"");
    }
  }
  return true;
}

// Expects a value that CheckPlayGamesValue accepted: the entries of pending are dereferenced
// without a null test. Null, which PlayGamesStoreValue gives for an empty store, leaves the store
// untouched.
void FillPlayGamesStore(const Value& v, PlayGamesStore& store) {
  if (!v.isObject()) return;
  if (const Value* scores = v.Member("scores"))
    for (const auto& [id, n] : scores->asObject()) store.RecordScore(id, n.asInt());
  if (const Value* achievements = v.Member("achievements"))
    for (const auto& [id, n] : achievements->asObject()) store.RecordProgress(id, n.asDouble());
  if (const Value* pending = v.Member("pending"))
    for (const Value& p : pending->asList()) {
      PlayGamesStore::Submission s;
      s.id = p.Member("id")->asString();
      if (p.Member("kind")->asString() == "score") {
        s.kind = PlayGamesStore::Submission::Kind::Score;
        s.score = p.Member("score")->asInt();
      } else {
        s.kind = PlayGamesStore::Submission::Kind::Progress;
        s.progress = p.Member("progress")->asDouble();
      }
      std::string error;
      // The result is not looked at, so a refused entry does not keep the later ones from being
      // added.
      store.AddPending(s, &error);  // a store that refuses says so in its own error line
    }
}

// Builds the JSON merge patch that turns `from` into `to`, where null means the key is removed.
// From {"a":1,"b":{"c":2,"d":3}} to {"b":{"c":2,"d":4}} the patch is {"a":null,"b":{"d":4}}: equal
// members are left out and nested objects are compared in turn. If either side is not an object,
// the patch is `to` itself.
Value MergePatchBetween(const Value& from, const Value& to) {
  if (!from.isObject() || !to.isObject()) return to;
  Value::Object patch;
  for (const auto& [key, old] : from.asObject()) {
    const Value* now = to.Member(key);
    if (!now) patch.emplace_back(key, Value());
    else if (!(*now == old)) {
      // An object becomes its own patch; anything else (a list, a null written as a value) is
      // written whole. A null cannot be a value in a merge patch: it stays removed.
      Value inner = old.isObject() && now->isObject() ? MergePatchBetween(old, *now) : *now;
      patch.emplace_back(key, std::move(inner));
    }
  }
  for (const auto& [key, now] : to.asObject())
    if (!from.Member(key)) patch.emplace_back(key, now);
  return Value(std::move(patch));
}

std::unique_ptr<ReplayRecorder> ReplayRecorder::Open(const std::filesystem::path& file, const ReplayStart& start,
                                                     std::string& error) {
  // An existing file of this name is emptied here, before anything is known about whether the
  // header can be written.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("cannot write the replay {}: {}", file.string(), std::strerror(errno));
    return nullptr;
  }
  // From here the recorder owns the descriptor, so the failure return below closes it through the
  // destructor.
  std::unique_ptr<ReplayRecorder> r(new ReplayRecorder(fd));
  // Keys are written by name, so codes whose name is "None" are left out. held_ runs parallel to
  // keys_ and holds each key's state at the end of the last recorded frame, starting with all of
  // them up.
  for (int code = 0; code < static_cast<int>(Input::kKeyCount); ++code)
    if (KeyName(static_cast<KeyCode>(code)) != "None") r->keys_.push_back(static_cast<KeyCode>(code));
  r->held_.assign(r->keys_.size(), false);
  // The first line already carries this time, so frames that keep it need no dt line.
  r->lastDt_ = start.dt;
  std::error_code ec;
  // A scene file is stored by absolute path, so the replay can be played from another working
  // directory.
  const std::string scene = start.sceneFile
                                ? "--scene-file " + Word(std::filesystem::absolute(*start.sceneFile, ec).string())
                                : "--scene " + Word(start.scene);
  // Has to stay the first line and keep to pairs of option and value: CheckReplay hands exactly
  // this line to ReadOptions, which refuses options it does not know.
  r->Line(fmt::format("#! {} --seed {} --now {} --dt {}", scene, start.seed, start.now.ToString(), Number(start.dt)));
  r->Line(fmt::format("{}{}", kFormatLine, kReplayFormat));
  r->Line(fmt::format("{}{}", kBuildLine, BuildId()));
  r->Line(
      "# A recorded run (docs/replays.md): ridgeline run --replay FILE plays it headless, ridgeline play --replay FILE "
      "in the window.");
  // Starting state goes in as frame 0 lines, ahead of any frame's input. The optional ones are
  // written only when there is something to say.
  for (const auto& [key, value] : start.prefs) r->Line(fmt::format("0 set {} {}", Word("pref:" + key), value));
  if (start.device.isObject() && !start.device.asObject().empty()) r->Line("0 device " + ToJson(start.device));
  if (!start.playGames.isNull()) r->Line("0 playgames " + ToJson(start.playGames));
  if (start.adsStay) r->Line("0 ads stay");
  // Flushing the header now makes an unwritable file fail in Open, before the run has begun.
  r->Write();
  if (!r->ok()) {
    error = fmt::format("cannot write the replay {}: {}", file.string(), r->failure());
    return nullptr;
  }
  return r;
}

// Closes the file without a quit line; only Finish writes that.
ReplayRecorder::~ReplayRecorder() {
  if (fd_ >= 0) ::close(fd_);
}

void ReplayRecorder::Line(std::string_view text) {
  out_ += text;
  out_ += '\n';
}

// Sends the gathered lines to the file. After a failure fd_ is -1, and later calls just drop their
// text, so the buffer cannot grow for the rest of the run.
void ReplayRecorder::Write() {
  if (out_.empty()) return;
  if (fd_ >= 0 && !WriteAll(fd_, out_)) {
    // A full disk ends the recording, not the run: the replay stays good up to here.
    failure_ = std::strerror(errno == 0 ? EIO : errno);
    // With no bytes written yet it is Open's header that failed, and Open hands the reason to its
    // caller instead of logging it.
    if (bytes_ > 0)
      Log::Error(fmt::format("replay: cannot write any more of it ({}); it ends before this frame", failure_));
    ::close(fd_);
    fd_ = -1;
  }
  // Tested again because the branch above may just have closed the file; only text written in full
  // is counted.
  if (fd_ >= 0) bytes_ += out_.size();
  out_.clear();
}

// Call it once per frame, before EndInput. The flag is set afresh on each call, so a second call
// with the same time would hide the change the first one found.
void ReplayRecorder::FrameTime(float seconds) {
  dtChanged_ = !lastDt_ || seconds != *lastDt_;
  lastDt_ = seconds;
}

void ReplayRecorder::CopyLine(const ScriptLine& line) {
  // The line's text without its frame number, which EndInput writes.
  std::string_view text = line.text;
  const size_t space = text.find_first_of(" \t");
  text = space == std::string_view::npos ? std::string_view() : text.substr(space);
  // When nothing but blanks is left the search gives npos, and min turns that into the whole
  // length, so the text becomes empty instead of being cut out of range. A line "12  button Play"
  // leaves "button Play".
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  events_.emplace_back(text);
}

void ReplayRecorder::Did(std::string line) { events_.push_back(std::move(line)); }

void ReplayRecorder::Pressed(std::string_view path) { events_.push_back("button " + Word(path)); }

// Writes made while inFrontend_ is not set are left out of the recording.
void ReplayRecorder::PrefWritten(std::string_view key, int32_t value) {
  if (inFrontend_) events_.push_back(fmt::format("pref {} {}", Word(key), value));
}

// Writes what changed in frame `f`, in a fixed order: frame time, canvas, keys, axes, pointer,
// noted events, taken keys. Values that stayed the same give no line. Nothing is written after
// Finish or once the file has failed.
void ReplayRecorder::EndInput(const Input& in, int64_t f) {
  if (finished_ || fd_ < 0) return;
  if (dtChanged_) Line(fmt::format("{} dt {} on", f, Number(*lastDt_)));
  dtChanged_ = false;
  if (in.canvasSize() != canvas_) {
    canvas_ = in.canvasSize();
    Line(fmt::format("{} canvas {} {}", f, Number(canvas_.x), Number(canvas_.y)));
  }
  // The presses and releases that leave each key as the game sees it, in the order they came.
  for (size_t i = 0; i < keys_.size(); ++i) {
    const KeyCode k = keys_[i];
    // Down and up say that an edge came during the frame, held says how it ended. Both edges may
    // come in one frame, so their order is worked out from the state before it.
    const bool down = in.FedKeyDown(k), up = in.FedKeyUp(k), held = in.FedKey(k);
    if (!down && !up && held == held_[i]) continue;
    const std::string name = KeyName(k);
    auto press = [&] { Line(fmt::format("{} keydown {}", f, name)); };
    auto release = [&] { Line(fmt::format("{} keyup {}", f, name)); };
    // The key was up, so a press came first. Down and up with the key not held is a tap: keydown,
    // keyup. If it ends held, it was pressed again: keydown, keyup, keydown.
    if (!held_[i]) {
      if (down) press();
      if (up) release();
      // The key was down, so a release came first. Up and down ending held gives keyup, keydown;
      // ending not held, a last keyup follows.
      if (up && held) press();
    } else {
      if (up) release();
      if (down) press();
      if (down && !held) release();
    }
    held_[i] = held;
  }
  // The mouse's two axes in one line (an axis not set reads 0 as one set to 0 does), the others
  // each in its own.
  const auto& axes = in.axesSet();
  const auto mouseX = axes.find("Mouse X"), mouseY = axes.find("Mouse Y");
  if (mouseX != axes.end() || mouseY != axes.end())
    Line(fmt::format("{} look {} {}", f, Number(mouseX != axes.end() ? mouseX->second : 0.0f),
                     Number(mouseY != axes.end() ? mouseY->second : 0.0f)));
  for (const auto& [axis, value] : axes)
    if (axis != "Mouse X" && axis != "Mouse Y") Line(fmt::format("{} axis {} {}", f, Word(axis), Number(value)));
  if (in.pointerPosition() != pointer_) {
    pointer_ = in.pointerPosition();
    Line(fmt::format("{} pointer {} {}", f, Number(pointer_.x), Number(pointer_.y)));
  }
  for (const std::string& e : events_) Line(fmt::format("{} {}", f, e));
  events_.clear();
  for (KeyCode k : keys_)
    if (in.TakenThisFrame(k)) Line(fmt::format("{} take {}", f, KeyName(k)));
  // Flushing at each frame's end means that a run which dies later keeps the frames already
  // written.
  Write();
}

// Only the first call counts. The quit line gets at least frame 1, so a run that ends at frame 0
// is recorded as "1 quit", after the frame 0 setup lines.
void ReplayRecorder::Finish(int64_t frame) {
  if (finished_) return;
  finished_ = true;
  Line(fmt::format("{} quit", std::max<int64_t>(frame, 1)));
  Write();
}

namespace {

// The words of a #! line: split at spaces, double quotes keep a word together (\" and \\ inside).
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // `any` notes that quotes were seen in the current word, so "" counts as an empty word while a
  // run of spaces gives none.
  bool quoted = false, any = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A backslash escapes only inside quotes, as Word writes it; elsewhere, or as the last
    // character, it is kept as it stands.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

// The options of the first line, as a recording writes them.
bool ReadOptions(std::string_view line, ReplayHeader& h, std::string& why) {
  // Drops the "#!", which the caller must have checked: substr throws on a line shorter than that.
  const std::vector<std::string> w = Words(line.substr(2));
  for (size_t i = 0; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) {
      why = fmt::format("{} has no value", w[i]);
      return false;
    }
    const std::string& key = w[i];
    const std::string& value = w[i + 1];
    if (key == "--scene") {
      h.scene = value;
    } else if (key == "--scene-file") {
      h.sceneFile = value;
    } else if (key == "--seed") {
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), h.seed);
      // The end must be reached as well, or "12abc" would pass as 12.
      if (ec != std::errc() || end != value.data() + value.size()) {
        why = fmt::format("--seed {} is not a whole number", value);
        return false;
      }
    } else if (key == "--now") {
      h.now = LocalDateTime::Parse(value);
      if (!h.now) {
        why = fmt::format("--now {} is not a date and time", value);
        return false;
      }
    } else if (key == "--dt") {
      char* end = nullptr;
      h.dt = std::strtof(value.c_str(), &end);
      // Written as !(dt > 0) so that NaN, which compares false with everything, is refused along
      // with zero and negative times.
      if (value.empty() || *end != '\0' || !(h.dt > 0.0f)) {
        why = fmt::format("--dt {} is not seconds more than 0", value);
        return false;
      }
    } else {
      why = fmt::format("unknown option {}", key);
      return false;
    }
  }
  // Equal means both are given or neither is; a replay needs exactly one of them.
  if (h.scene.has_value() == h.sceneFile.has_value()) {
    why = "it names no scene, or two";
    return false;
  }
  return true;
}

}  // namespace

// Reads the whole file once, then tests format, build, first line and scene file in that order. A
// replay of another format is therefore reported by its version, not by a first line this build
// may be unable to read. On failure `error` holds one message that starts with the file's path.
std::optional<ReplayHeader> CheckReplay(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = fmt::format("{}: no such replay file", file.string());
    return std::nullopt;
  }
  // Tested before reading, so an oversized file is refused without a pass through it.
  if (std::filesystem::file_size(file, ec) > kMaxReplayBytes) {
    error = fmt::format("{}: the replay is larger than {}, the limit of a replay", file.string(),
                        DescribeBytes(kMaxReplayBytes));
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  ReplayHeader h;
  std::string line, optionsLine;
  bool first = true;
  while (std::getline(in, line)) {
    // A last line without its line break was cut short by the end of the run: not whole.
    const bool whole = !in.eof();
    if (first) optionsLine = line;
    first = false;
    if (line.rfind(kFormatLine, 0) == 0) {
      // atoi gives 0 for text that is not a number, and the test after the loop treats 0 as no
      // format line at all.
      h.format = std::atoi(line.c_str() + kFormatLine.size());
    } else if (line.rfind(kBuildLine, 0) == 0) {
      // Only whole lines count as frames: a last line "1234 keyup A" cut down to "12" would
      // otherwise pass for frame 12.
      h.build = line.substr(kBuildLine.size());
    } else if (whole && !line.empty() && line[0] >= '0' && line[0] <= '9') {
      int64_t frame = 0;
      std::from_chars(line.data(), line.data() + line.size(), frame);
      // from_chars stops at the space, so "120 quit" gives 120. Taking the maximum makes the
      // result independent of the order of the lines.
      h.lastFrame = std::max(h.lastFrame, frame);
      const size_t space = line.find(' ');
      if (space != std::string::npos && std::string_view(line).substr(space + 1) == "quit") h.quits = true;
    }
  }
  if (h.format == 0) {
    error = fmt::format("{}: not a replay (no \"{}<version>\" line)", file.string(), kFormatLine);
    return std::nullopt;
  }
  if (h.format != kReplayFormat) {
    error = fmt::format("{}: replay format version {}, this build plays version {}", file.string(), h.format,
                        kReplayFormat);
    return std::nullopt;
  }
  // A file without a build line has an empty build here, and the message shows it as (none).
  if (h.build != BuildId()) {
    error = fmt::format(
        "{}: recorded by build {}, this is build {}; a replay plays the same only on the build that recorded it",
        file.string(), h.build.empty() ? "(none)" : h.build, BuildId());
    return std::nullopt;
  }
  std::string why;
  if (optionsLine.rfind("#!", 0) != 0 || !ReadOptions(optionsLine, h, why)) {
    error = fmt::format("{}:1: not the first line of a replay{}", file.string(), why.empty() ? "" : ": " + why);
    return std::nullopt;
  }
  if (h.sceneFile && !std::filesystem::is_regular_file(*h.sceneFile, ec)) {
    error =
        fmt::format("{}: the scene file it was recorded on, {}, is not there", file.string(), h.sceneFile->string());
    return std::nullopt;
  }
  return h;
}

// A cheap guess from the first four lines, of which Open writes the format line second. Version
// and build are not looked at; CheckReplay does that.
bool LooksLikeReplay(const std::filesystem::path& file) {
  // Only the first few hundred bytes of a regular file: a script may be a device or a pipe.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  std::string head(1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  std::string_view rest = head;
  for (int i = 0; i < 4 && !rest.empty(); ++i) {
    const size_t end = rest.find('\n');
    if (rest.substr(0, end).starts_with(kFormatLine)) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

std::filesystem::path ReplayFolder() { return DefaultPrefsPath().parent_path() / "replays"; }

// A folder that is missing or cannot be opened gives an empty list, because the error code takes
// the place of an exception.
std::vector<std::filesystem::path> ListReplays(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".replay") found.push_back(e.path());
  // The names start with the time they were made: newest first is by name, descending.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.filename() > b.filename(); });
  return found;
}

// Makes the folder but not the file: the returned path is a name that was free when it was looked
// for. A taken name gets a number starting at 2, so after X.replay comes X-2.replay.
std::optional<std::filesystem::path> NextReplayFile(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Looking at the folder itself covers both outcomes of the call above, whether it was just made
  // or already there.
  if (!std::filesystem::is_directory(folder, ec)) {
    error = fmt::format("cannot make the replays folder {}", folder.string());
    return std::nullopt;
  }
  std::string stamp = DeviceClock().Now().ToString();
  // Some file systems do not allow colons in file names.
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  std::filesystem::path file = folder / (stamp + ".replay");
  for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / fmt::format("{}-{}.replay", stamp, n);
  return file;
}

void PruneReplays(const std::filesystem::path& folder, int keep) {
  const std::vector<std::filesystem::path> kept = ListReplays(folder);
  std::error_code ec;
  // The list is newest first, so removal starts at index `keep`: with 3 kept out of 5, those at 3
  // and 4 go. A `keep` of 0 or less removes all of them. A file that cannot be removed is passed
  // over.
  for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < kept.size(); ++i) std::filesystem::remove(kept[i], ec);
}

}  // namespace rl
