#pragma once

class TForm2;

// The parts of the window that the sign-in page does not show and that are reached only through
// the window's named controls (the controls explorers' labels, found by their names, are built
// with the window): each is built when first shown or first reached through one of its controls,
// or after the window's first paint, one part per turn of the event loop, whichever comes first.
enum class FormPart { Signs, Topics, Count };

// Builds the part now unless it is built (or being built) already.
void buildFormPart(TForm2 *form, FormPart part);

// A control of a part built on first use: it reads as the control's pointer, building its part
// first when that has not happened yet, so the window's code and its tests reach it by its name
// whenever the part was built. Not copyable: a copy taken before the part is built would keep
// the empty pointer.
template<class T>
class PartControl
{
public:
    PartControl(TForm2 *form, FormPart part) : mForm(form), mPart(part) {}
    PartControl(const PartControl &) = delete;
    PartControl &operator=(const PartControl &) = delete;

    // Set by the part's builder.
    PartControl &operator=(T *control)
    {
        mControl = control;
        return *this;
    }
    T *get() const
    {
        if (!mControl)
            buildFormPart(mForm, mPart);
        return mControl;
    }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

private:
    TForm2 *const mForm;
    const FormPart mPart;
    T *mControl = nullptr;
};
