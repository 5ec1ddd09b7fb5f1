// The Windows speech file on its own: opens the system's voice as the trainer does, says a short
// text, stops a long one, and reports what it found. Built with mingw-w64 and run under Wine by
// sapi_probe.sh, where the Qt of the Windows build is not at hand.
//   exit 0: a voice spoke and stopped; exit 3: no voice (the message the learner would see)

#include "platform/speech_sapivoice.h"

#include <windows.h>

#include <cstdio>

int main()
{
    SapiVoice voice;
    std::string error;
    if (!voice.open(L"", 0, &error)) {
        std::printf("no voice (%s): Read aloud is not available: no speech voice is installed\n",
                    error.c_str());
        return 3;
    }
    switch (voice.speak(L"Which sign means stop?")) {
    case SapiVoice::SpeakResult::Speaking:
        break;
    case SapiVoice::SpeakResult::NoVoice:
        std::printf("a voice without an engine: "
                    "Read aloud is not available: no speech voice is installed\n");
        return 3;
    case SapiVoice::SpeakResult::NoSound:
        std::printf("no sound: Read aloud is not available: this computer has no sound output\n");
        return 4;
    }
    for (int i = 0; i < 200 && !voice.done(); ++i)
        Sleep(50);
    if (!voice.done()) {
        std::printf("a short text did not end within 10 s\n");
        return 1;
    }
    std::wstring page;
    for (int i = 0; i < 200; ++i)
        page += L"A long page that is read aloud. ";
    voice.speak(page);
    Sleep(300);
    voice.stop();
    for (int i = 0; i < 40 && !voice.done(); ++i)
        Sleep(50);
    std::printf(voice.done() ? "spoke and stopped\n" : "did not stop\n");
    return voice.done() ? 0 : 1;
}
