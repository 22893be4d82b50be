/*
 * Dispatches the calling thread's queued messages in five rounds, sleeping 20 ms after each, about
 * 100 ms altogether.
 */
#include "form_site.h"

namespace tavrix::test {

void pumpMessages() {
    MSG message;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

}  // namespace tavrix::test
