/*
 * Loads puppet animation data from JSON and plays it on a node. PuppetReader checks a whole file
 * and fills a PuppetData, which PuppetLibrary stores under the name written in the file. A Puppet
 * takes a shared reference to that data in init and resolves one picture per part. After play,
 * step advances the movement's time and sends events, and draw samples each part's track at that
 * time.
 */
#include "engine/puppet.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/guarded.h"
#include "engine/log.h"

namespace engine {

namespace {

using nlohmann::json;

// Numbers are tested against this as doubles before they are narrowed, so the stored floats stay
// finite.
constexpr double kMaxMagnitude = 1.0e7;
constexpr float kPi = 3.14159265358979f;
// A stalled host can hand over a long frame; wraps beyond this are folded into one.
constexpr int kMaxWrapsPerFrame = 8;

/// Reads one data file; the first problem found rejects the whole file.
class PuppetReader {
public:
    std::string problem;

    // Parts are read before movements because each track is checked against the known part names.
    // A failure can leave the output half filled, so the caller must discard it.
    bool read(const json& doc, PuppetData& out) {
        if (!doc.is_object()) return fail("top", "expected a JSON object");
        const auto format = doc.find("format");
        const auto version = doc.find("version");
        if (format == doc.end() || *format != "lumo-puppet" || version == doc.end() || *version != 1) {
            return fail("top", "not a lumo-puppet version 1 file");
        }
        if (!string(doc, "name", "", out.name, true)) return false;
        if (out.name.empty()) return fail("name", "must not be empty");

        const json* parts = array(doc, "parts", "");
        if (parts == nullptr) return false;
        for (std::size_t i = 0; i < parts->size(); ++i) {
            if (!part((*parts)[i], "parts[" + std::to_string(i) + "]", out)) return false;
        }
        const json* movements = array(doc, "movements", "");
        if (movements == nullptr) return false;
        for (std::size_t i = 0; i < movements->size(); ++i) {
            if (!movement((*movements)[i], "movements[" + std::to_string(i) + "]", out)) return false;
        }
        for (PuppetMovement& m : out.movements) indexTracks(m, out.parts);
        return true;
    }

private:
    static void indexTracks(PuppetMovement& m, const std::vector<PuppetPart>& parts) {
        // Maps a part's index to its track's index, with -1 for a part that has no track, so
        // drawing needs no name search. Parts body and arm with a single track for arm give {-1,
        // 0}. If two tracks name the same part, the first is used.
        m.trackOfPart.assign(parts.size(), -1);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            for (std::size_t t = 0; t < m.tracks.size(); ++t) {
                if (m.tracks[t].part == parts[p].name) {
                    m.trackOfPart[p] = static_cast<int>(t);
                    break;
                }
            }
        }
    }

    static std::string at(const std::string& where, const char* key) {
        // Builds the path shown in a problem message: "parts[2]" and "name" give "parts[2].name",
        // while an empty prefix gives the key alone.
        return where.empty() ? key : where + "." + key;
    }

    // The result is always false, so a check can record its problem and leave in a single return.
    bool fail(const std::string& where, const std::string& what) {
        problem = where + ": " + what;
        return false;
    }

    const json* array(const json& obj, const char* key, const std::string& where) {
        const auto it = obj.find(key);
        if (it == obj.end() || !it->is_array()) {
            fail(at(where, key), "expected an array");
            return nullptr;
        }
        return &*it;
    }

    bool string(const json& obj, const char* key, const std::string& where, std::string& out, bool required) {
        const auto it = obj.find(key);
        // A missing optional key leaves the output untouched, so the caller's initial value acts
        // as the default.
        if (it == obj.end()) return required ? fail(at(where, key), "missing") : true;
        if (!it->is_string()) return fail(at(where, key), "expected a string");
        out = it->get<std::string>();
        return true;
    }

    bool number(const json& obj, const char* key, const std::string& where, float& out) {
        const auto it = obj.find(key);
        // A missing number is no problem here and keeps the default already in the output. A
        // caller that requires the key has to look for it first, as movement() does for the
        // duration.
        if (it == obj.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()) ||
            std::fabs(it->get<double>()) > kMaxMagnitude) {
            return fail(at(where, key), "expected a number of sensible size");
        }
        out = static_cast<float>(it->get<double>());
        return true;
    }

    bool part(const json& spec, const std::string& where, PuppetData& out) {
        if (!spec.is_object()) return fail(where, "expected an object");
        PuppetPart p;
        if (!string(spec, "name", where, p.name, true) || !string(spec, "image", where, p.image, true))
            return false;
        std::string source = "frame";
        if (!string(spec, "source", where, source, false)) return false;
        if (source != "frame" && source != "file")
            return fail(where + ".source", "expected \"frame\" or \"file\"");
        p.isFrame = source == "frame";
        // Tracks refer to parts by name, so a name must be unique within the file.
        for (const PuppetPart& other : out.parts) {
            if (other.name == p.name) return fail(where + ".name", "part '" + p.name + "' appears twice");
        }
        out.parts.push_back(std::move(p));
        return true;
    }

    bool movement(const json& spec, const std::string& where, PuppetData& out) {
        if (!spec.is_object()) return fail(where, "expected an object");
        PuppetMovement m;
        if (!string(spec, "name", where, m.name, true)) return false;
        const auto duration = spec.find("duration");
        if (duration == spec.end()) return fail(where + ".duration", "missing");
        if (!number(spec, "duration", where, m.duration)) return false;
        // Zero is allowed; Puppet::step handles a looping movement of no length separately.
        if (m.duration < 0.0f) return fail(where + ".duration", "must not be negative");
        if (const auto loop = spec.find("loop"); loop != spec.end()) {
            if (!loop->is_boolean()) return fail(where + ".loop", "expected true or false");
            m.loop = loop->get<bool>();
        }
        if (const auto tracks = spec.find("tracks"); tracks != spec.end()) {
            if (!tracks->is_array()) return fail(where + ".tracks", "expected an array");
            for (std::size_t i = 0; i < tracks->size(); ++i) {
                PuppetTrack track;
                if (!trackOf((*tracks)[i], where + ".tracks[" + std::to_string(i) + "]", out, track))
                    return false;
                m.tracks.push_back(std::move(track));
            }
        }
        out.movements.push_back(std::move(m));
        return true;
    }

    bool trackOf(const json& spec, const std::string& where, const PuppetData& data, PuppetTrack& track) {
        if (!spec.is_object()) return fail(where, "expected an object");
        if (!string(spec, "part", where, track.part, true)) return false;
        const bool known = std::any_of(data.parts.begin(), data.parts.end(),
                                       [&](const PuppetPart& p) { return p.name == track.part; });
        if (!known) return fail(where + ".part", "no part named '" + track.part + "'");
        const json* keys = array(spec, "keys", where);
        if (keys == nullptr) return false;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            const std::string keyWhere = where + ".keys[" + std::to_string(i) + "]";
            if (!k.is_object()) return fail(keyWhere, "expected an object");
            PuppetKey key;
            float opacity = 255.0f;
            if (!number(k, "t", keyWhere, key.time) || !number(k, "x", keyWhere, key.position.x) ||
                !number(k, "y", keyWhere, key.position.y) || !number(k, "scale", keyWhere, key.scale) ||
                !number(k, "rotation", keyWhere, key.rotation) || !number(k, "opacity", keyWhere, opacity)) {
                return false;
            }
            if (opacity < 0.0f || opacity > 255.0f) return fail(keyWhere + ".opacity", "expected 0 to 255");
            // The range is checked before rounding, so the int stays within 0 to 255; 127.5
            // becomes 128.
            key.opacity = static_cast<int>(std::lround(opacity));
            track.keys.push_back(key);
        }
        // Sampling needs the keys in time order, but the file may list them in another. Keys with
        // equal times keep their file order, so such a pair makes a jump from the first to the
        // second.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const PuppetKey& a, const PuppetKey& b) { return a.time < b.time; });
        return true;
    }
};

PuppetKey restPose() {
    return {};
}

// Gives the pose at time t: the rest pose without keys, the first or last key outside their range,
// and a linear blend between two neighbours otherwise. The keys must be sorted by time.
PuppetKey sample(const std::vector<PuppetKey>& keys, float t) {
    if (keys.empty()) return restPose();
    if (!(t > keys.front().time)) return keys.front();  // also for NaN
    if (t >= keys.back().time) return keys.back();
    // The two returns above leave t strictly between the first and last times, so there is a key
    // on both sides. The next key is later than t and the one before it is not, so the division
    // below cannot be by zero.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const PuppetKey& k) { return time < k.time; });
    const PuppetKey& b = *next;
    const PuppetKey& a = *(next - 1);
    // With keys at times 1 and 3, a t of 1.5 gives f = 0.25; opacity going from 0 to 255 is then
    // 63.75, rounded to 64.
    const float f = (t - a.time) / (b.time - a.time);
    PuppetKey k;
    k.time = t;
    k.position = a.position + (b.position - a.position) * f;
    k.scale = a.scale + (b.scale - a.scale) * f;
    // Angles blend as plain numbers, not by the shorter way round: from 350 to 10 the part turns
    // back through 180.
    k.rotation = a.rotation + (b.rotation - a.rotation) * f;
    k.opacity = static_cast<int>(
        std::lround(static_cast<float>(a.opacity) + static_cast<float>(b.opacity - a.opacity) * f));
    return k;
}

/// Maps a part's box (its picture, centred on the pose's position) to the puppet's space.
Affine partTransform(const PuppetKey& pose, Size2 box) {
    const float radians = pose.rotation * kPi / 180.0f;
    const float c = std::cos(radians) * pose.scale;
    const float s = std::sin(radians) * pose.scale;
    const float hx = box.width * 0.5f;
    const float hy = box.height * 0.5f;
    Affine m;
    m.a = c;
    m.b = s;
    m.c = -s;
    m.d = c;
    // The turned and scaled half box is subtracted so that the picture's centre lands on the
    // pose's position. A 20 by 10 box turned by 90 degrees at (50, 50) has hx = 10 and hy = 5,
    // which gives tx = 50 + 5 = 55 and ty = 50 - 10 = 40.
    m.tx = pose.position.x - (c * hx - s * hy);
    m.ty = pose.position.y - (s * hx + c * hy);
    return m;
}

}  // namespace

const PuppetMovement* PuppetData::movement(const std::string& name) const {
    for (const PuppetMovement& m : movements) {
        // The pointer leads into this object's own list, so whoever keeps it must keep the data
        // alive too.
        if (m.name == name) return &m;
    }
    return nullptr;
}

bool PuppetLibrary::load(const std::string& file) {
    // The file leaves the waiting list even if loading fails later; loadPending depends on this to
    // come to an end.
    std::erase(pending_, file);
    // Noted before the read, so a file that fails also counts as known and loadLater will not
    // queue it again. A direct call to load still tries it anew.
    if (std::find(loadedFiles_.begin(), loadedFiles_.end(), file) == loadedFiles_.end()) loadedFiles_.push_back(file);
    const auto text = Assets::shared().read(file);
    if (!text) {
        logWarning(file + ": animation data not found");
        return false;
    }
    return loadText(*text, file);
}

bool PuppetLibrary::loadText(std::string_view text, const std::string& label) {
    auto data = std::make_shared<PuppetData>();
    PuppetReader reader;
    // Every access is type-checked first.
    const bool ok = guarded(
        [&] {
            // With exceptions turned off, a syntax error comes back as a discarded value, which is
            // tested next.
            const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
            if (doc.is_discarded()) {
                reader.problem = "not valid JSON";
                return false;
            }
            return reader.read(doc, *data);
        },
        [&](const char* what) {
            reader.problem = what;
            return false;
        });
    if (!ok) {
        logWarning(label + ": animation data rejected (" + reader.problem + ")");
        return false;
    }
    std::string name = data->name;
    // Only a fully accepted file gets here, so a rejected one leaves earlier data of that name in
    // place. Replacing an entry does not disturb puppets that hold the old data through their
    // shared pointer.
    data_[std::move(name)] = std::move(data);
    return true;
}

void PuppetLibrary::loadLater(const std::string& file) {
    const bool known = std::find(loadedFiles_.begin(), loadedFiles_.end(), file) != loadedFiles_.end() ||
                       std::find(pending_.begin(), pending_.end(), file) != pending_.end();
    if (!known) pending_.push_back(file);
}

void PuppetLibrary::loadPending() {
    while (!pending_.empty()) {
        // This has to be a copy: load() erases the entry from the list while still using the name.
        const std::string file = pending_.front();  // load() takes it off the list
        load(file);
    }
}

std::shared_ptr<const PuppetData> PuppetLibrary::require(const std::string& name) {
    // The puppet's name is inside the file and cannot be told from the file's name, so a miss
    // loads everything that is waiting. The result can still be null afterwards.
    if (!data_.contains(name)) loadPending();
    return findShared(name);
}

const PuppetData* PuppetLibrary::find(const std::string& name) const {
    // The plain pointer does not keep the data alive; replacing the entry may destroy it.
    return findShared(name).get();
}

std::shared_ptr<const PuppetData> PuppetLibrary::findShared(const std::string& name) const {
    const auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

bool Puppet::init(const std::string& name) {
    if (!Node::init()) return false;
    if (name.empty()) return true;
    data_ = PuppetLibrary::shared().require(name);
    if (!data_) {
        logWarning("puppet '" + name + "' is not loaded");
        // Missing data does not make init fail: the node stays usable in the tree, draws nothing,
        // and play() only logs a warning.
        return true;
    }
    looks_.reserve(data_->parts.size());
    for (const PuppetPart& part : data_->parts) {
        PartLook look;
        if (part.isFrame) {
            if (const AtlasFrame* frame = FrameAtlas::shared().find(part.image)) {
                look.image = frame->image;
                look.source = frame->source;
            }
        } else if (const auto image = Assets::shared().findImage(part.image)) {
            look.image = image->path;
            look.source = {{0, 0},
                           {static_cast<float>(image->size.width), static_cast<float>(image->size.height)}};
        }
        if (look.image.empty()) logWarning("puppet '" + name + "': picture '" + part.image + "' not found");
        // An entry is added even when the picture was not found, because draw pairs looks_[i] with
        // parts[i]. An empty image name marks the part to be skipped.
        looks_.push_back(std::move(look));
    }
    lookChanged();
    return true;
}

void Puppet::play(const std::string& movement) {
    const PuppetMovement* m = data_ ? data_->movement(movement) : nullptr;
    if (m == nullptr) {
        // An unknown name leaves the movement that is playing as it was.
        logWarning((data_ ? "puppet '" + data_->name + "'" : std::string("a puppet without data")) +
                   ": no movement '" + movement + "'");
        return;
    }
    // This points into data_, which the puppet's shared pointer keeps alive.
    movement_ = m;
    current_ = movement;
    time_ = 0.0f;
    playing_ = true;
    // The Start event is sent by the next step, not from inside play().
    startPending_ = true;
    lookChanged();
    // The serial tells step() that a handler has called play(), even when it started the same
    // movement again.
    ++playSerial_;
    if (!isStepping()) startStep();
}

void Puppet::onEnter() {
    Node::onEnter();
    // Removal from the tree stops the stepping but leaves playing_ and the time alone, so a puppet
    // that is added again goes on from where it was.
    if (playing_ && !isStepping()) startStep();
}

void Puppet::emit(MovementEvent event) {
    if (!onMovementEvent) return;
    // Copies: the handler may replace itself or play another movement.
    const auto handler = onMovementEvent;
    const std::string name = current_;
    handler(this, event, name);
}

void Puppet::step(float dt) {
    if (!playing_ || movement_ == nullptr) return;
    lookChanged();  // the pose follows the movement's time
    const unsigned serial = playSerial_;
    if (startPending_) {
        startPending_ = false;
        emit(MovementEvent::Start);
        // If the handler began another movement, time_ and movement_ now belong to that one, and
        // this frame's dt must not be added to it.
        if (serial != playSerial_ || !playing_) return;
    }
    // A zero, negative or non-finite dt adds nothing, so the time cannot run backwards or become
    // NaN.
    if (std::isfinite(dt) && dt > 0.0f) time_ += dt;
    const float duration = movement_->duration;
    if (time_ < duration) return;
    if (!movement_->loop) {
        // The time stops exactly at the end, so the last pose stays on screen. The state is
        // settled before the event, so a handler may call play() without having it undone here.
        time_ = duration;
        playing_ = false;
        emit(MovementEvent::Complete);
        return;
    }
    // Without this branch a loop of no length would never get below its duration in the wrapping
    // below. It reports one completed loop per step instead.
    if (duration <= 0.0f) {
        time_ = 0.0f;
        emit(MovementEvent::LoopComplete);
        return;
    }
    for (int wraps = 0; time_ >= duration; ++wraps) {
        // With duration 1 and a time of 20.5, eight subtractions leave 12.5 and fmod then leaves
        // 0.5, so nine LoopComplete events are sent rather than twenty.
        time_ = wraps < kMaxWrapsPerFrame ? time_ - duration : std::fmod(time_, duration);
        emit(MovementEvent::LoopComplete);
        if (serial != playSerial_ || !playing_) return;
    }
}

void Puppet::draw(DrawList& out, const Affine& world, float alpha) const {
    if (!data_) return;
    // Commands are added in the order of the parts in the file. A part without a track in the
    // current movement, or with no movement chosen yet, is drawn in the rest pose.
    for (std::size_t i = 0; i < data_->parts.size(); ++i) {
        const PartLook& look = looks_[i];
        if (look.image.empty()) continue;
        PuppetKey pose = restPose();
        if (movement_ != nullptr && i < movement_->trackOfPart.size()) {
            const int track = movement_->trackOfPart[i];
            if (track >= 0) pose = sample(movement_->tracks[static_cast<std::size_t>(track)].keys, time_);
        }
        const float a = std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(std::clamp(pose.opacity, 0, 255));
        // Anything under 0.5 would round to an alpha of 0, so no command is made for it.
        if (a < 0.5f) continue;
        DrawCommand command;
        command.kind = DrawKind::Image;
        command.image = look.image;
        command.source = look.source;
        command.size = look.source.size;
        command.transform = world.then(partTransform(pose, look.source.size));
        command.colour.a = static_cast<std::uint8_t>(std::lround(a));
        out.commands.push_back(std::move(command));
    }
}

}  // namespace engine
