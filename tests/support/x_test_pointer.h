#pragma once
// The real pointer of the X server the toolkit draws on, moved and pressed through the XTest
// extension: the server makes the events, and the toolkit reads them as it reads a user's.
// The X headers stay in the source, so their macros reach no test.

namespace ulvo::testing
{

class XTestPointer
{
public:
    // False when the toolkit's display has no XTest extension.
    static bool available();
    // Screen coordinates.
    static void moveTo(int x, int y);
    // Buttons as X numbers them: 1 left, 2 middle, 3 right.
    static void press(unsigned button);
    static void release(unsigned button);
};

} // namespace ulvo::testing
