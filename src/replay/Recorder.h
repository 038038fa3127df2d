#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/GameSettings.h"
#include "replay/ReplayEvent.h"

// Writes the game being played into a file (--record FILE): the header, then the input
// events in the order GLUT delivered them, every frame's time and, after each second of
// game time, a digest of the world. The file grows as the game goes and is flushed with
// every digest, so a game that is killed leaves every frame up to the last second.
// Recording only reads the game: with or without it the game plays the same.
class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Creates FILE and writes the header with the game's settings. False with error()
    // set when the file cannot be written.
    bool open(const std::string& path, const GameSettings& settings);
    bool isOpen() const { return file != nullptr; }
    // Keeps everything recorded from now on in memory as well (about half a megabyte an
    // hour), with or without a file: the game so far can be saved at any frame (F2).
    // Without a file, starts the recording with the header; with one, call it right after
    // open. Keeping only reads the game, as writing does.
    void keep(const GameSettings& settings);
    bool keeping() const { return keepAll; }
    // The recording of the game up to the last frame, ended by the digest of the world as
    // it stands: a complete file that replays to the end. Meant to be taken right after a
    // frame, before new input has changed the world. "" when nothing is kept.
    std::string soFar() const;
    const std::string& error() const { return message; }

    // An event as the session hands it to Input, normalised as ReplayFormat::normalise
    // does (the session has done so already; the recorder makes sure).
    void record(const ReplayEvent& event);

    // A frame of ms whole milliseconds has run: records it, and after each second of game
    // time the world's digest, then flushes.
    void frame(std::uint32_t ms);
    // Writes the end with the final world's digest and closes the file. The events since
    // the last frame stay in, before the end: they changed the world the digest is of.
    void close();

    long frames = 0;             // frames recorded
    std::uint64_t gameMs = 0;    // their total time, milliseconds

private:
    // A new recording: nothing counted yet, and the header with the game's settings in the buffer.
    void begin(const GameSettings& settings);
    void flush();
    // The world's digest as the format this game writes holds it.
    static std::uint64_t digest();

    bool recording() const { return file != nullptr || keepAll; }

    std::FILE* file = nullptr;
    bool keepAll = false;         // everything written is kept in `kept` too
    std::string kept;             // the recording so far, when kept, up to the last flush
    std::string header;           // the header of the recording begun last
    std::string path;             // as printed: control characters escaped
    std::string buffer;           // records not yet written
    std::size_t frameEnd = 0;     // bytes of buffer up to the end of the last frame
    std::string message;
    std::uint64_t digestSecond = 0;  // whole seconds of game time at the last digest
    int lastX = 0;                // pointer of the last event, units
    int lastY = 0;
};
