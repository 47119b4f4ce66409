#pragma once
// TIAeverLiquidIndicator: one line of a character display, a row of
// character cells in a colour scheme and an indicator style.

#include <QString>
#include <QWidget>

class TIAeverLiquidIndicator : public QWidget {
  Q_OBJECT
public:
  enum TColorScheme { csSilver, csInvSilver, csWhite, csBlack, csPlasma, csInvPlasma, csTIAN };
  enum TIndicatorStyle { isThin, isNormal, isThick };

  explicit TIAeverLiquidIndicator(QWidget* parent = nullptr);

  QString Text() const { return text_; }
  void setText(const QString& t);
  int CharCount() const { return chars_; }
  void setCharCount(int n);
  int ColorScheme() const { return scheme_; }
  void setColorScheme(int s);
  int IndicatorStyle() const { return style_; }
  void setIndicatorStyle(int s);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString text_;
  int chars_ = 16, scheme_ = csSilver, style_ = isThin;
};
