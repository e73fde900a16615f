#pragma once

#include "ConnectionDescription.h"
#include "Database.h"

#include <QTemporaryDir>
#include <memory>

// The store a test runs on. Normally a fresh kolu.mdb in a temporary folder; when the
// environment names a server in FAPIAO_TEST_PG (postgresql://user@host:port/db, a user allowed
// to create databases), a fresh database made on that server for this store and dropped at the
// end. The same test code so runs on both stores.
class TestStore {
public:
    TestStore();
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    static bool onServer();
    // The temporary data folder (layouts and other files live here on both stores).
    QString folder() const { return dir_.path(); }
    ConnectionDescription description() const;
    // The store as the command line's --server takes it (postgresql://...); empty for the file.
    QString serverUrl() const;
    // A new connection, as another workstation would have.
    std::unique_ptr<Database>
    open(Database::Creation creation = Database::Creation::CreateIfMissing) const;

private:
    QTemporaryDir dir_;
    QString database_; // on the server; empty for the file
};
