// What every bank-file fuzz target does with a statement once a reader has it: turn each
// transaction into a record, match the accounts against a small register and apply the plan
// to an in-memory list, so the whole path behind a reader runs on hostile input too.
#pragma once

#include <vector>

#include "import/import_apply.h"
#include "import/import_plan.h"
#include "import/statement_file.h"
#include "import/statement_reader.h"
#include "values/fixed_text.h"

namespace tallyfold::fuzzing {

inline void UseStatement(const bank::ReadResult& read) {
  TransactionList list;
  TransactionRecord* opening = list.AppendBlank()->record;
  opening->mark[0] = 'R';
  SetFieldText(opening->dateKey, "20131201");
  opening->year = 2013;
  opening->dayOfYear = 335;
  opening->deposit = 100.0;
  TransactionRecord* coffee = list.AppendBlank()->record;
  *coffee = *opening;
  coffee->mark[0] = '\0';
  coffee->deposit = 0.0;
  coffee->payment = 3.5;
  list.AppendBlank();
  for (const bank::StatementAccount& account : read.statement.accounts) {
    (void)bank::DescribeAccount(account);
    const bank::ImportPlan plan = bank::BuildPlan(account, list, true);
    (void)bank::PlanSummary(plan);
    std::vector<TransactionRecord> chosen;
    for (const bank::PlanRow& row : plan.rows) {
      (void)bank::WhatHappens(row, 1);
      if (row.status == bank::PlanStatus::New && chosen.size() < 1000) chosen.push_back(row.record);
    }
    bank::RemoveImported(list, bank::InsertImported(list, chosen));
  }
}

}  // namespace tallyfold::fuzzing
