#pragma once

#include "CardChecks.h"
#include "DemoModel.h"

#include "Vantro/Model/SetupEdit.h"

#include <memory>

// One inspector card over the real Live model playing its demo, shown at the
// card width.
template<typename CardType>
class CardTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        DemoModelTest::SetUp();
        if (HasFatalFailure())
            return;
        card_ = std::make_unique<CardType>(model());
        card_->resize(CardChecks::cardWidth, card_->sizeHint().height());
        card_->show();
    }
    void TearDown() override
    {
        card_.reset();
        DemoModelTest::TearDown();
    }

    CardType& card() { return *card_; }

    // One write of the setup from the model's side.
    template<typename Edit>
    void edit(Edit&& change)
    {
        Vantro::editSetup(model(), change);
    }

private:
    std::unique_ptr<CardType> card_;
};
