// The peer of `tarnel-cli calendar --luck --json` for scripts/bench.sh: the
// same moments (one "YYYY-MM-DD HH:MM:SS" a line on standard input) through an
// independent public lunar-calendar library from npm, one JSON line each with
// the lunar date, the four pillars, the previous term, the void branches, the
// conception palace, the sounds and the luck of both genders (eleven cycles
// with their yearly and small-luck pillars). It is timed, not compared: the
// library's conventions differ from ours in places, and its answers are
// printed only so that it does all the work ours does.
//
//   NODE_PATH=<folder holding lunar-javascript> node calendar_peer.js < moments.txt
'use strict';
const { Solar } = require('lunar-javascript');

function luckOf(eightChar, gender) {
  const yun = eightChar.getYun(gender);
  const cycles = yun.getDaYun(11).map((daYun) => ({
    index: daYun.getIndex(),
    startYear: daYun.getStartYear(),
    endYear: daYun.getEndYear(),
    startAge: daYun.getStartAge(),
    endAge: daYun.getEndAge(),
    pillar: daYun.getGanZhi(),
    years: daYun.getLiuNian(10).map((year) => year.getGanZhi()),
    smallLuck: daYun.getXiaoYun(10).map((small) => small.getGanZhi()),
  }));
  return {
    forward: yun.isForward(),
    startYears: yun.getStartYear(),
    startMonths: yun.getStartMonth(),
    startDays: yun.getStartDay(),
    start: yun.getStartSolar().toYmdHms(),
    cycles,
  };
}

function chartOf(line) {
  const m = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/.exec(line.trim());
  if (!m) return { error: 'bad moment', moment: line };
  const [y, mo, d, h, mi, s] = m.slice(1).map(Number);
  const solar = Solar.fromYmdHms(y, mo, d, h, mi, s);
  const lunar = solar.getLunar();
  const eightChar = lunar.getEightChar();
  const term = lunar.getPrevJieQi();
  return {
    moment: solar.toYmdHms(),
    weekday: solar.getWeekInChinese(),
    lunar: {
      year: lunar.getYear(),
      month: Math.abs(lunar.getMonth()),
      leap: lunar.getMonth() < 0,
      day: lunar.getDay(),
      text: lunar.toString(),
      animal: lunar.getYearShengXiao(),
    },
    pillars: {
      year: eightChar.getYear(),
      month: eightChar.getMonth(),
      day: eightChar.getDay(),
      hour: eightChar.getTime(),
    },
    yearByLichunDay: lunar.getYearInGanZhiByLiChun(),
    prevTerm: { name: term.getName(), moment: term.getSolar().toYmdHms() },
    void: { day: eightChar.getDayXunKong(), hour: eightChar.getTimeXunKong() },
    conceptionPalace: eightChar.getTaiYuan(),
    nayin: {
      year: eightChar.getYearNaYin(),
      month: eightChar.getMonthNaYin(),
      day: eightChar.getDayNaYin(),
      hour: eightChar.getTimeNaYin(),
      conceptionPalace: eightChar.getTaiYuanNaYin(),
    },
    luck: { male: luckOf(eightChar, 1), female: luckOf(eightChar, 0) },
  };
}

const chunks = [];
process.stdin.on('data', (chunk) => chunks.push(chunk));
process.stdin.on('end', () => {
  const out = [];
  for (const line of Buffer.concat(chunks).toString('utf8').split('\n')) {
    if (line.trim() !== '') out.push(JSON.stringify(chartOf(line)));
  }
  out.push('');
  process.stdout.write(out.join('\n'));
});
