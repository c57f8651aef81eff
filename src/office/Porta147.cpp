/*
 * Switches between an opening and a closing part by toggling their visibility and playing the one
 * wanted. The parts are looked up in onLayoutBuilt, and a missing one is skipped.
 */
#include "office/Porta147.h"

#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared =
    LayoutRequirements::declare("Porta_147", {"porta_abrindo", "porta_fechando"});
} // namespace

void Porta147::onLayoutBuilt() {
    (void)kDeclared;
    opening_ = child<Clip>("porta_abrindo");
    closing_ = child<Clip>("porta_fechando");
}

void Porta147::init() {
    if (opening_) {
        // Rewinding matters because abrir calls play without choosing a frame.
        opening_->gotoAndStop(1);
        opening_->visible = true;
    }
    if (closing_) closing_->visible = false;
}

void Porta147::abrir() {
    if (closing_) closing_->visible = false;
    if (opening_) {
        opening_->visible = true;
        opening_->play();
    }
}

void Porta147::fechar() {
    if (opening_) opening_->visible = false;
    if (closing_) {
        closing_->visible = true;
        closing_->play();
    }
    init();
}

} // namespace tribolan
