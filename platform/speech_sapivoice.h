#pragma once

// The system's speech on Windows (SAPI), without Qt, so it can be built and tried on its own.
// Every call is made on the thread that opened the voice.

#include <string>

struct ISpVoice;

class SapiVoice
{
public:
    SapiVoice() = default;
    ~SapiVoice();
    SapiVoice(const SapiVoice &) = delete;
    SapiVoice &operator=(const SapiVoice &) = delete;

    // Opens the voice named (case-insensitive; empty or unknown: the system's default) at a rate
    // from -10 to 10. False when the system has no speech or no voice; error then says which.
    bool open(const std::wstring &voiceName, int rate, std::string *error);
    enum class SpeakResult { Speaking, NoVoice, NoSound };
    // Starts saying the text and returns at once; replaces what is being said. NoVoice when the
    // system's speech has no working engine behind its voice (Wine's, for one, says nothing),
    // NoSound when it failed otherwise (no sound output, for one).
    SpeakResult speak(const std::wstring &text);
    // Silences the voice at once.
    void stop();
    // True when the last text has been said to its end (or nothing was said).
    bool done();

private:
    ISpVoice *mVoice = nullptr;
    bool mComStarted = false;
};
