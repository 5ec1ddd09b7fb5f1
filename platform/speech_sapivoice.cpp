/*
 * Wraps one SAPI voice behind plain C++ types. open() starts COM on the calling thread, lists the
 * installed voices and creates the voice object, and has to come first: without that object
 * speak() answers NoVoice and done() answers true. Speech runs asynchronously, so the caller asks
 * done() to learn when a text has ended.
 */
#include "platform/speech_sapivoice.h"

#include <windows.h>

#include <sapi.h>

#include <cwchar>

namespace {

// The voice tokens of the system; empty when none is installed.
IEnumSpObjectTokens *voiceTokens(ULONG *count)
{
    *count = 0;
    ISpObjectTokenCategory *category = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                IID_ISpObjectTokenCategory,
                                reinterpret_cast<void **>(&category))))
        return nullptr;
    IEnumSpObjectTokens *tokens = nullptr;
    if (FAILED(category->SetId(SPCAT_VOICES, FALSE)) ||
        FAILED(category->EnumTokens(nullptr, nullptr, &tokens)))
        tokens = nullptr;
    category->Release();
    if (tokens && FAILED(tokens->GetCount(count)))
        *count = 0;
    // The caller owns the enumerator and must release it, even when the count is 0.
    return tokens;
}

} // namespace

SapiVoice::~SapiVoice()
{
    if (mVoice) {
        mVoice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
        // The voice has to be released before CoUninitialize() closes COM on this thread.
        mVoice->Release();
    }
    if (mComStarted)
        CoUninitialize();
}

bool SapiVoice::open(const std::wstring &voiceName, int rate, std::string *error)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Only a successful start may be balanced by CoUninitialize(); if the thread already runs COM
    // in another mode, the call fails and the flag stays false.
    mComStarted = SUCCEEDED(com); // S_FALSE too: the thread's COM was started already
    ULONG count = 0;
    IEnumSpObjectTokens *tokens = voiceTokens(&count);
    if (count == 0) {
        if (tokens)
            tokens->Release();
        if (error)
            *error = "no voice";
        return false;
    }
    if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice,
                                reinterpret_cast<void **>(&mVoice)))) {
        mVoice = nullptr;
        tokens->Release();
        if (error)
            *error = "no speech";
        return false;
    }
    if (!voiceName.empty()) {
        for (ULONG i = 0; i < count; ++i) {
            ISpObjectToken *token = nullptr;
            if (FAILED(tokens->Item(i, &token)))
                continue;
            WCHAR *name = nullptr;
            bool match = false;
            // A null value name reads the token's default value, the voice's display name; the
            // string is allocated for us and freed below.
            if (SUCCEEDED(token->GetStringValue(nullptr, &name)) && name) {
                match = _wcsicmp(name, voiceName.c_str()) == 0;
                CoTaskMemFree(name);
            }
            if (match)
                mVoice->SetVoice(token);
            token->Release();
            if (match)
                break;
        }
    }
    tokens->Release();
    // Out-of-range rates are clamped, so 14 becomes 10.
    mVoice->SetRate(rate < -10 ? -10 : rate > 10 ? 10 : rate);
    return true;
}

SapiVoice::SpeakResult SapiVoice::speak(const std::wstring &text)
{
    if (!mVoice)
        return SpeakResult::NoVoice;
    // Purging drops the text still being said, and the not-XML flag has markup characters such as
    // "<" taken as plain text.
    const DWORD flags = SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML;
    const HRESULT hr = mVoice->Speak(text.c_str(), flags, nullptr);
    if (SUCCEEDED(hr))
        return SpeakResult::Speaking;
    // These codes mean a missing class or function, hence no working engine; other failures are
    // put down to the sound output.
    if (hr == E_NOTIMPL || hr == REGDB_E_CLASSNOTREG || hr == CLASS_E_CLASSNOTAVAILABLE)
        return SpeakResult::NoVoice;
    return SpeakResult::NoSound;
}

void SapiVoice::stop()
{
    if (mVoice)
        mVoice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
}

bool SapiVoice::done()
{
    if (!mVoice)
        return true;
    SPVOICESTATUS status;
    // A failed status query counts as done, so a polling caller does not wait forever.
    if (FAILED(mVoice->GetStatus(&status, nullptr)))
        return true;
    return status.dwRunningState == SPRS_DONE;
}
