#include "about/about_form.h"
#include "control/tavrix.h"

namespace tavrix {

// A fresh box every time: the form keeps nothing between two showings.
void Tavrix::ShowAbout() {
    const AboutForm form = makeAboutForm(platform_.urls);
    platform_.ui.showModal(form);
}

}  // namespace tavrix
