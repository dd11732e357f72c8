#pragma once
// Stand-in for skeletal animation: a puppet is a set of parts (sheet frames or image
// files) moved by keyframes, grouped into named movements with their own duration and
// loop flag. Data files: docs/formats.md ("Animation data").
//
// Movement events are delivered from the puppet's per-frame step, in the frame where
// they happen: Start in the first frame after `play`, LoopComplete each time a looping
// movement wraps, Complete when a non-looping one reaches its end.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"

namespace engine {

struct PuppetKey {
    float time = 0.0f;
    Vec2 position;
    float scale = 1.0f;
    float rotation = 0.0f;  ///< degrees, counter-clockwise
    int opacity = 255;
};

struct PuppetTrack {
    std::string part;             ///< name of a part of the puppet
    std::vector<PuppetKey> keys;  ///< sorted by time
};

struct PuppetMovement {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    std::vector<PuppetTrack> tracks;
    /// Per part of the puppet, its track's index or -1 (filled as the data loads; a frame of
    /// many puppets would otherwise compare every part's name with every track's).
    std::vector<int> trackOfPart;
};

struct PuppetPart {
    std::string name;
    std::string image;  ///< a sheet frame name or an image file name
    bool isFrame = true;
};

struct PuppetData {
    std::string name;
    std::vector<PuppetPart> parts;
    std::vector<PuppetMovement> movements;
    [[nodiscard]] const PuppetMovement* movement(const std::string& name) const;
};

/// Loaded animation data, by puppet name.
class PuppetLibrary {
public:
    /// The current context's library (engine/context.h).
    static PuppetLibrary& shared();
    void reset() {
        data_.clear();
        pending_.clear();
        loadedFiles_.clear();
    }
    /// Loads a data file through the search paths; false (and a log line) when bad.
    bool load(const std::string& file);
    /// Notes a data file to load when a puppet first asks for data that is not loaded, or at
    /// `loadPending`: a start that shows no puppet need not parse them.
    void loadLater(const std::string& file);
    /// Loads every file that `loadLater` noted (a host's idle moment after its first frame).
    void loadPending();
    /// Parses file text; for tests and fuzzing.
    bool loadText(std::string_view json, const std::string& label);
    [[nodiscard]] const PuppetData* find(const std::string& name) const;
    /// As `find`, sharing ownership: a puppet keeps its data this way.
    [[nodiscard]] std::shared_ptr<const PuppetData> findShared(const std::string& name) const;
    /// As `findShared`, loading the files noted for later first when `name` is not loaded.
    [[nodiscard]] std::shared_ptr<const PuppetData> require(const std::string& name);

private:
    // Shared so that a puppet keeps its data when the library is reset or reloaded.
    std::map<std::string, std::shared_ptr<const PuppetData>> data_;
    std::vector<std::string> pending_;  // in the order noted, so loading order stays the same
    std::vector<std::string> loadedFiles_;
};

enum class MovementEvent { Start, Complete, LoopComplete };

class Puppet : public Node {
public:
    /// A puppet of loaded data; an unknown name logs and gives an empty puppet.
    static Puppet* create(const std::string& name) { return engine::create<Puppet>(name); }
    bool init() override { return init(std::string()); }
    bool init(const std::string& name);

    /// Plays a movement from its start; an unknown name logs and plays nothing.
    void play(const std::string& movement);
    [[nodiscard]] const std::string& currentMovement() const { return current_; }
    [[nodiscard]] bool playing() const { return playing_; }
    [[nodiscard]] float movementTime() const { return time_; }

    std::function<void(Puppet*, MovementEvent, const std::string&)> onMovementEvent;

    void onEnter() override;
    void step(float dt) override;
    [[nodiscard]] bool stepIsIdle() const override { return !playing_ || movement_ == nullptr; }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    struct PartLook {
        std::string image;  // resolved path; empty when the part's picture is missing
        Rect source;
    };
    void emit(MovementEvent event);

    std::shared_ptr<const PuppetData> data_;
    std::vector<PartLook> looks_;  // one per part of data_
    unsigned playSerial_ = 0;      // changes on every play, also from inside an event handler
    const PuppetMovement* movement_ = nullptr;
    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
    bool startPending_ = false;
};

}  // namespace engine
