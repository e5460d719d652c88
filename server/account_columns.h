#pragma once
// The account columns both stores select, and the one place that knows their order.
#include "store.h"

#define NOVEL_ACCOUNT_COLUMNS                                                                                          \
    "id, username, email, password_hash, first_name, last_name, newsletter, user_group_id, created_at"

namespace novel::server {

// `row` is one selected row of NOVEL_ACCOUNT_COLUMNS: row.text(column) and
// row.integer(column) read a column of it.
template<class Row>
Account readAccount(const Row& row)
{
    Account account;
    account.id = row.integer(0);
    account.username = row.text(1);
    account.email = row.text(2);
    account.passwordHash = row.text(3);
    account.firstName = row.text(4);
    account.lastName = row.text(5);
    account.newsletter = static_cast<int>(row.integer(6));
    account.userGroupId = static_cast<int>(row.integer(7));
    account.createdAt = row.integer(8);
    return account;
}

} // namespace novel::server
