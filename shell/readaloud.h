#pragma once

#include "shell/partcontrol.h"

class TForm2;

// Read aloud on the window's own pages (the question page, the sign catalogue, the topic
// readers): each gets its "Read aloud (F5)" button and keys (platform/speechpage.h), reading what
// the page shows when asked.
void attachReadAloud(TForm2 &form);
// The same on the pages of a part built later, once it is built.
void attachPartReadAloud(TForm2 &form, FormPart part);

// Screen readers and the keyboard on the window's own pages: names and roles of the custom
// controls, Tab in reading order on every page, the flat buttons and the explorers' control
// names reachable with Tab, and the focus set where a learner starts on each page.
void wireAccessibility(TForm2 &form);
// The same on the pages of a part built later, once it is built.
void wirePartAccessibility(TForm2 &form, FormPart part);
