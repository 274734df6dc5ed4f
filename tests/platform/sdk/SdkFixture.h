// A fresh engine with the routine module and fresh SDK stand-ins for each test.
#pragma once

#include "platform/routine/Routine.h"
#include "platform/sdk/Sdk.h"
#include "support/EngineFixture.h"

class SdkFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Routines::Install();
        engine::Sdk::Install();
    }
    void TearDown() override {
        engine::Routines::Clear();
        engine::Sdk::Reset();
        EngineFixture::TearDown();
    }
    static engine::SdkJournal& Journal() { return engine::Sdk::Journal(); }
    // A well-formed mediation SDK key (86 characters).
    static std::string Key() { return std::string(80, 'k') + "-_AZ09"; }
};
