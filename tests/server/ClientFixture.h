// The fixture of the suites that check the server against the client's shipped design
// tables: a harness on the shipped tables with its clock held by the test, and one new
// role already in the game. The tree ships the tables: a suite whose tables are missing or
// unreadable fails, naming the fault, rather than passing with nothing checked.
#pragma once

#include "Harness.h"

#include "server/DesignTables.h"
#include "server/Player.h"
#include "server/Store.h"

#include <memory>
#include <vector>

namespace herogrid::test {

class ShippedDesignClient : public testing::Test {
protected:
    struct NewRole {
        const char* account;
        const char* password;
        const char* roleName;
    };

    // `needed` tells whether the tables the suite reads were loaded.
    ShippedDesignClient(bool (*needed)(const herogrid::server::DesignTables&), NewRole role)
        : needed_(needed), role_(role) {}

    void SetUp() override {
        ASSERT_EQ(Harness::shippedDesignProblem(), "") << "the shipped design tables";
        ASSERT_TRUE(needed_(design())) << "a design table this suite reads is empty";
        auto options = Harness::ephemeral(&clock_);
        options.designFolder = Harness::shippedDesignFolder();
        h_ = std::make_unique<Harness>(options);
        h_->enterNewRole(role_.account, role_.password, role_.roleName, 1);
    }

    static const herogrid::server::DesignTables& design() { return Harness::shippedDesign(); }
    herogrid::server::Player& player() {
        return *h_->server.store().player(h_->server.store().players().begin()->first);
    }
    std::vector<Event> send(int id, kz::Args values, bool center = false) {
        return h_->request(id, std::move(values), center);
    }

    int64_t clock_ = 1717243200;
    std::unique_ptr<Harness> h_;

private:
    bool (*needed_)(const herogrid::server::DesignTables&);
    NewRole role_;
};

}  // namespace herogrid::test
