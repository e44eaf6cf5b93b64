#pragma once
// Replays: a recorded run written as a scenario script that plays the same frames again. The
// header says what the run started from (scene, seed, clock, frame time, saved keys, device
// profile, the play-games store), then every frame its real time and the input the game saw in
// it (docs/replays.md).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Frontend.h"
#include "app/headless/Script.h"
#include "platform/data/Value.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Input.h"
#include "platform/prefs/Prefs.h"

namespace rl {

class PlayGamesStore;

inline constexpr int kReplayFormat = 1;
// The program's version and the commit it was built from (with a mark for changes not yet
// committed): a replay plays only on the build that recorded it, since any change to the game
// may change what the same input does.
std::string BuildId();

// What a replay starts from.
struct ReplayStart {
  std::string scene;                               // by name, or
  std::optional<std::filesystem::path> sceneFile;  // a scene file (written absolute)
  uint64_t seed = 1;
  LocalDateTime now;
  float dt = 0.02f;                                    // frames without a dt line
  std::vector<std::pair<std::string, int32_t>> prefs;  // the saved keys at the start
  Value device;          // merge patch from the assets' device profile to the run's; null: the same
  Value playGames;       // the play-games store at the start (PlayGamesStoreValue); null: empty
  bool adsStay = false;  // full-screen ads stayed up until the person closed them
};

// The play-games store's contents as a value ({"scores": {...}, "achievements": {...},
// "pending": [...]}), null when it holds nothing; and the other way, into a store.
Value PlayGamesStoreValue(const PlayGamesStore& store);
// False with the reason when the value is not one PlayGamesStoreValue makes.
bool CheckPlayGamesValue(const Value& value, std::string& error);
void FillPlayGamesStore(const Value& value, PlayGamesStore& store);

// The merge patch that turns `from` into `to` (null members remove, objects merge); an empty
// object when they are the same.
Value MergePatchBetween(const Value& from, const Value& to);

// Writes a run's replay as it plays: the header at once, then each frame's lines at the end of
// its input phase in one write, so that a crash or a kill leaves a replay good up to its last
// whole frame.
class ReplayRecorder final : public PersonActions {
 public:
  // Null with the reason in `error` when the file cannot be written.
  static std::unique_ptr<ReplayRecorder> Open(const std::filesystem::path& file, const ReplayStart& start,
                                              std::string& error);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // The coming frame lasts `seconds`: written when it differs from the frame before's.
  void FrameTime(float seconds);
  // Around the frontend's parts of a frame (between frames, and its part of the input phase): the
  // saved keys written meanwhile are the person's (a setting changed), and are written down.
  void BeginFrontend() { inFrontend_ = true; }
  void EndFrontend() { inFrontend_ = false; }
  // A script line the run played this frame that acts on the world itself (press, set, print...).
  void CopyLine(const ScriptLine& line);
  void Did(std::string line) override;
  void Pressed(std::string_view path) override;
  void PrefWritten(std::string_view key, int32_t value);
  // After the whole input phase of `frame`: the input the game sees, then the frame's lines
  // are written.
  void EndInput(const Input& input, int64_t frame);
  // The run ended after `frame`: a quit line, so the replay ends where the run did.
  void Finish(int64_t frame);
  // Bytes written so far; false once a write failed (the disk is full): nothing more is written.
  uint64_t bytes() const { return bytes_; }
  bool ok() const { return fd_ >= 0; }
  const std::string& failure() const { return failure_; }

 private:
  explicit ReplayRecorder(int fd) : fd_(fd) {}
  void Line(std::string_view text);
  void Write();

  int fd_;
  std::optional<float> lastDt_;
  bool dtChanged_ = false;
  std::vector<std::string> events_;  // this frame's copied lines and the person's actions, in order
  std::string out_;                  // this frame's text
  std::vector<KeyCode> keys_;        // the keys a script can name
  std::vector<bool> held_;           // by keys_ index, as written down at the end of the last frame
  glm::vec2 pointer_{0.0f};
  glm::vec2 canvas_{1280.0f, 720.0f};
  bool inFrontend_ = false;
  bool finished_ = false;
  uint64_t bytes_ = 0;
  std::string failure_;
};

// The header a replay file starts with, checked before it plays.
struct ReplayHeader {
  int format = 0;
  std::string build;
  std::optional<std::string> scene;
  std::optional<std::filesystem::path> sceneFile;
  uint64_t seed = 1;
  std::optional<LocalDateTime> now;
  float dt = 0.02f;
  int64_t lastFrame = 0;  // the last frame a whole line names
  bool quits = false;     // it has a quit line: the run ended, not cut short
};

// Reads the replay's header; empty with the reason (naming the file) when it is missing, not a
// replay, of another format version or recorded by another build, or its first line is not one
// a recording writes.
std::optional<ReplayHeader> CheckReplay(const std::filesystem::path& file, std::string& error);

// Whether a script file is a replay (a format line among its first lines): --script checks it too.
bool LooksLikeReplay(const std::filesystem::path& file);

// The replays kept in the data folder: $XDG_DATA_HOME/ridgeline/replays (beside the saved keys).
inline constexpr int kKeptReplays = 5;
std::filesystem::path ReplayFolder();
// A new file name there for a run starting now; the folder is made when missing. Empty with the
// reason when the folder cannot be made.
std::optional<std::filesystem::path> NextReplayFile(const std::filesystem::path& folder, std::string& error);
// Removes all but the newest `keep` replays there (once a new one is being written: a run that
// records nothing takes none away).
void PruneReplays(const std::filesystem::path& folder, int keep);
// The replays there, newest first.
std::vector<std::filesystem::path> ListReplays(const std::filesystem::path& folder);

}  // namespace rl
