#pragma once

#include "shell/Unit2.h"

#include <array>

// What the window holds for each question category, in the order of categories(): the score,
// its copy in the hidden box, the count of the first pass, the menu gauge and its label.
struct CategoryParts
{
    int TForm2::*score;
    IntBox TForm2::*copy;
    IntBox TForm2::*count;
    PieGauge *TForm2::*gauge;
    QLabel *TForm2::*label;
};

inline const std::array<CategoryParts, 3> &categoryParts()
{
    static const std::array<CategoryParts, 3> parts{{
        {&TForm2::rrscore, &TForm2::SpinRR, &TForm2::rrmax, &TForm2::GaugeRR, &TForm2::Label33},
        {&TForm2::vcscore, &TForm2::SpinVC, &TForm2::vcmax, &TForm2::GaugeVC, &TForm2::Label32},
        {&TForm2::rsscore, &TForm2::SpinRS, &TForm2::rsmax, &TForm2::GaugeRS, &TForm2::Label31},
    }};
    return parts;
}
