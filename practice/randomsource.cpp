#include "practice/randomsource.h"

RandomSource RandomSource::unpredictable()
{
    std::random_device device;
    return RandomSource((quint64(device()) << 32) ^ device());
}

int RandomSource::bounded(int n)
{
    // The bias of a 64-bit remainder over a range of a few hundred is far below anything a
    // learner could notice.
    return int(mEngine() % quint64(n));
}
